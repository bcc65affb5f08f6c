#include "comm/background_comm_thread.h"

#include "comm/port_number.h"
#include "platform/application.h"

#include <chrono>
#include <utility>

namespace inspline {

namespace {

constexpr std::size_t rxPendingReserve = 2048;
constexpr auto pollInterval = std::chrono::milliseconds(10);

// Appends chunk, then drops the oldest bytes beyond the limit.
void appendBounded(std::vector<std::uint8_t>& pending, const std::vector<std::uint8_t>& chunk) {
    pending.insert(pending.end(), chunk.begin(), chunk.end());
    if (pending.size() > rxPendingLimit) {
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(
                                                             pending.size() - rxPendingLimit));
    }
}

// Nothing more is handed over once the program or the reader is ending.
bool ending(const std::atomic<bool>& terminateRequested) {
    const platform::Application* app = platform::application();
    return (app != nullptr && app->terminated()) || terminateRequested;
}

std::string applicationTitle() {
    const platform::Application* app = platform::application();
    return app != nullptr ? app->title() : std::string();
}

} // namespace

TBackgroundCommThread::TBackgroundCommThread(ReaderNotice notice) : notice_(std::move(notice)) {
    port_.setParity(parity::none);
    rxPending.reserve(rxPendingReserve);
}

TBackgroundCommThread::~TBackgroundCommThread() {
    if (thread_.joinable()) {
        terminate();
        waitFor();
    }
}

bool TBackgroundCommThread::configure(const std::string& name, const std::string& settings) {
    const std::optional<std::int32_t> number = portNumberOfName(name);
    if (!number) {
        return false;
    }
    portNumber_ = *number;
    port_.setPortName(name);
    port_.setLineSettings(settings);
    return true;
}

bool TBackgroundCommThread::openAndStart() {
    {
        const std::lock_guard lock(inboxMutex_);
        inbox_.clear();
    }
    try {
        port_.openPort();
        if (suspended()) {
            resume();
        }
    } catch (const ECommError& error) {
        const std::string text =
            error.kind == CommErrorKind::open
                ? "Error opening COM" + std::to_string(portNumber_) + ",already in use?"
                : "Error opening COM port.";
        platform::services().messageBox(text, applicationTitle(), platform::mb::ok);
        lossError_ = error;
        lostAtStart_ = true;
        resume();
        return false;
    }
    port_.purgeReceive();
    port_.checkPort();
    return true;
}

void TBackgroundCommThread::sendText(const std::string& text) {
    try {
        port_.writeText(text.c_str());
    } catch (const ECommError& error) {
        writeFailed(error);
    }
}

int TBackgroundCommThread::sendBytes(const void* bytes, std::uint32_t count) {
    try {
        return port_.writeBytes(bytes, count);
    } catch (const ECommError& error) {
        writeFailed(error);
        return 0;
    }
}

// A station's step or the frame timer that writes must not raise a box for every write to a
// device that is gone; the thread reports the loss once.
void TBackgroundCommThread::writeFailed(const ECommError& error) {
    const std::lock_guard lock(writeErrorMutex_);
    if (!writeError_) {
        writeError_ = error;
    }
}

void TBackgroundCommThread::resume() {
    if (!suspended_) {
        return;
    }
    suspended_ = false;
    thread_ = std::thread([this] { execute(); });
}

void TBackgroundCommThread::terminate() {
    terminateRequested_ = true;
}

void TBackgroundCommThread::waitFor() {
    if (!thread_.joinable()) {
        return;
    }
    platform::services().serveUntil([this] { return finished_.load(); });
    thread_.join();
    // A hand-over the thread queued before it ended must not outlive this reader.
    platform::services().serveUntil([] { return true; });
}

// A hand-over error ends the body and stays in fatalException(); the port's errors do not.
void TBackgroundCommThread::execute() {
    try {
        bool lost = lostAtStart_;
        while (!terminateRequested_) {
            if (!lost && readWaiting()) {
                ++looks_;
            } else {
                if (!lost) {
                    tellOwner(deviceLost);
                }
                lost = false;
                if (!reopenWhenBack()) {
                    break;
                }
                tellOwner(deviceBack);
            }
            std::this_thread::sleep_for(pollInterval);
        }
    } catch (...) {
        fatalException_ = std::current_exception();
    }
    finished_ = true;
}

bool TBackgroundCommThread::readWaiting() {
    std::vector<std::uint8_t> buffer;
    try {
        {
            const std::lock_guard lock(writeErrorMutex_);
            if (writeError_) {
                lossError_ = *writeError_;
                writeError_.reset();
                return false;
            }
        }
        const std::uint32_t waiting = port_.bytesWaiting();
        if (waiting == 0) {
            return true;
        }
        buffer.resize(waiting);
        buffer.resize(port_.readBytes(buffer.data(), waiting));
    } catch (const ECommError& error) {
        lossError_ = error;
        return false;
    }
    if (!buffer.empty()) {
        queueHandOver(std::move(buffer));
    }
    return true;
}

void TBackgroundCommThread::queueHandOver(std::vector<std::uint8_t> chunk) {
    const std::lock_guard lock(inboxMutex_);
    appendBounded(inbox_, chunk);
    if (!handOverQueued_) {
        handOverQueued_ = true;
        platform::services().post([this] { handOver(); });
    }
}

// Called once the owner has taken the loss, so that no write of its meets the port
// closing or opening.
bool TBackgroundCommThread::reopenWhenBack() {
    closeLostPort();
    auto next = std::chrono::steady_clock::now() + reopenInterval;
    while (!terminateRequested_) {
        if (std::chrono::steady_clock::now() >= next) {
            try {
                port_.openPort();
                port_.purgeReceive();
                const std::lock_guard lock(writeErrorMutex_);
                writeError_.reset();
                return true;
            } catch (const ECommError&) {
                // Not back yet: the next try is due in reopenInterval.
                closeLostPort();
            }
            next += reopenInterval;
        }
        std::this_thread::sleep_for(pollInterval);
    }
    return false;
}

void TBackgroundCommThread::closeLostPort() {
    try {
        port_.closePort();
    } catch (const ECommError&) {
        // The device is gone: its close error would only repeat the loss that is reported,
        // and the port counts as closed either way.
    }
}

bool TBackgroundCommThread::handOverWaiting() const {
    const std::lock_guard lock(inboxMutex_);
    return handOverQueued_;
}

// On the user-interface thread.
void TBackgroundCommThread::handOver() {
    std::vector<std::uint8_t> chunk;
    {
        const std::lock_guard lock(inboxMutex_);
        chunk.swap(inbox_);
        handOverQueued_ = false;
    }
    if (ending(terminateRequested_)) {
        return;
    }
    appendBounded(rxPending, chunk);
    notice_(deviceArrival, portNumber_);
}

void TBackgroundCommThread::tellOwner(unsigned message) {
    platform::services().synchronize([this, message] {
        if (!ending(terminateRequested_)) {
            notice_(message, portNumber_);
        }
    });
}

} // namespace inspline
