#include "comm/background_comm_thread.h"

#include "comm/port_number.h"
#include "platform/application.h"
#include "platform/forms/form.h"

#include <chrono>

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

std::string applicationTitle() {
    const platform::Application* app = platform::application();
    return app != nullptr ? app->title() : std::string();
}

} // namespace

TBackgroundCommThread::TBackgroundCommThread(platform::Form& mainWindow) : mainWindow_(mainWindow) {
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
    rxChunk_.clear();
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
        return false;
    }
    port_.purgeReceive();
    port_.checkPort();
    return true;
}

void TBackgroundCommThread::sendText(const std::string& text) {
    port_.writeText(text.c_str());
}

int TBackgroundCommThread::sendBytes(const void* bytes, std::uint32_t count) {
    return port_.writeBytes(bytes, count);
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
}

// A read or status error ends the body, and the main window hears nothing more from this
// port; the error stays in fatalException().
void TBackgroundCommThread::execute() {
    try {
        while (!terminateRequested_) {
            const std::uint32_t waiting = port_.bytesWaiting();
            if (waiting > 0) {
                std::vector<std::uint8_t> buffer(waiting);
                const std::uint32_t read = port_.readBytes(buffer.data(), waiting);
                if (read > 0) {
                    rxChunk_.assign(buffer.begin(), buffer.begin() + read);
                    platform::services().synchronize([this] { handOver(); });
                }
            }
            std::this_thread::sleep_for(pollInterval);
        }
    } catch (...) {
        fatalException_ = std::current_exception();
    }
    finished_ = true;
}

// On the user-interface thread, while the reader waits; so rxChunk_ is not being written.
void TBackgroundCommThread::handOver() {
    const platform::Application* app = platform::application();
    if ((app != nullptr && app->terminated()) || terminateRequested_) {
        return;
    }
    appendBounded(rxPending, rxChunk_);
    platform::services().sendMessage(mainWindow_, deviceArrival, 0, portNumber_);
}

} // namespace inspline
