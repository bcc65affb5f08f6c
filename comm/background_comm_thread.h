#pragma once

#include "comm/comm_port.h"
#include "platform/services.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace inspline {

// The window message that tells the main window which port has data: lParam is the port
// number, wParam 0.
inline constexpr unsigned deviceArrival = platform::userMessageBase + 4;
// The window messages that tell the main window a reader has lost its port, and has it open
// again; lParam is the port number, wParam 0.
inline constexpr unsigned deviceLost = platform::userMessageBase + 5;
inline constexpr unsigned deviceBack = platform::userMessageBase + 6;

// What a reader tells its owner, on the user-interface thread, with its port's number: one of
// deviceArrival (bytes wait in rxPending), deviceLost and deviceBack.
using ReaderNotice = std::function<void(unsigned message, std::int32_t port)>;

// How often a reader tries to open its lost port again.
inline constexpr std::chrono::milliseconds reopenInterval{2000};

// What rxPending keeps at most. Nothing takes a reader's bytes while no test runs, and the LED
// screen's never, so without a bound it grows for as long as the program runs. The newest
// bytes are what a starting test needs; the bound stays below what the line controller's
// receive data hold before they are emptied whole, so a full backlog is still parsed.
inline constexpr std::size_t rxPendingLimit = 256 * 1024;

// The reader of one device port: a worker thread polls the port every 10 ms and queues what
// it reads for the user-interface thread, which appends it to rxPending and tells its owner
// with deviceArrival. The thread never waits for that hand-over, so a user-interface
// thread held up (a box, a slow database) does not leave the port unread and its driver's
// buffer overflowing: the bytes gather, bounded as rxPending is, until it is served. It is also the
// write path to its port, used from the user-interface thread. Created suspended; the thread starts
// when the port is opened, and a port that does not open is lost from the start: the thread tries
// it as below, without a deviceLost, since opening told the operator. A port error of a read or a
// write is the port's loss: the thread tells its owner (deviceLost), then opens the port again
// with the same name and settings every reopenInterval until it opens, tells its owner
// (deviceBack) and reads on. The owner keeps from writing while the port is lost.
class TBackgroundCommThread {
public:
    explicit TBackgroundCommThread(ReaderNotice notice);
    // Asks a running thread to end and waits for it while serving its hand-over calls, then
    // closes the port. On the user-interface thread.
    ~TBackgroundCommThread();
    TBackgroundCommThread(const TBackgroundCommThread&) = delete;
    TBackgroundCommThread& operator=(const TBackgroundCommThread&) = delete;

    // False, with nothing changed, when the name has no number at positions 4 and 5; an
    // unreadable settings text raises ECommError 19.
    bool configure(const std::string& name, const std::string& settings);
    // Opens the port and starts the thread; on failure the operator is told, false is
    // returned and the thread tries the port again every reopenInterval.
    bool openAndStart();

    // The bytes of text up to its first NUL, or count bytes. A port error is not raised: the
    // thread reports the loss; sendBytes then returns 0.
    void sendText(const std::string& text);
    int sendBytes(const void* bytes, std::uint32_t count);

    bool suspended() const { return suspended_; }
    void resume();
    // Asks the thread to end; a chunk it reads from now on is not handed over.
    void terminate();
    bool terminated() const { return terminateRequested_; }
    // On the user-interface thread: waits for the thread to end, serving its hand-over calls.
    void waitFor();
    // What ended the thread's body early (an error of the hand-over), if anything did; read it
    // once the thread has ended.
    std::exception_ptr fatalException() const { return fatalException_; }
    // The port error that lost the port last; read it while deviceLost is handled.
    const ECommError& lossError() const { return lossError_; }

    std::int32_t portNumber() const { return portNumber_; }
    TCommPort& port() { return port_; }

    // How many looks at the open port the thread has finished; what a look finds is queued
    // for hand-over before the count moves on.
    std::uint64_t looks() const { return looks_; }
    // Bytes read that the user-interface thread has not been handed yet.
    bool handOverWaiting() const;

    // Bytes handed over and not yet taken by the owner; user-interface thread only.
    std::vector<std::uint8_t> rxPending;

private:
    void execute();
    // One look at the port, handing over what has arrived; false when the port is lost.
    bool readWaiting();
    // False when the thread was asked to end first.
    bool reopenWhenBack();
    void closeLostPort();
    // Adds a chunk to the inbox and queues a hand-over unless one is queued already.
    void queueHandOver(std::vector<std::uint8_t> chunk);
    void handOver();
    // On the user-interface thread, unless the program or this thread is ending.
    void tellOwner(unsigned message);
    void writeFailed(const ECommError& error);

    // Read and not yet handed over; guarded by inboxMutex_.
    mutable std::mutex inboxMutex_;
    std::vector<std::uint8_t> inbox_;
    bool handOverQueued_ = false;
    TCommPort port_;
    std::int32_t portNumber_ = 0;
    ReaderNotice notice_;
    bool suspended_ = true;
    // The port did not open at the start: the thread opens it first.
    bool lostAtStart_ = false;
    std::atomic<bool> terminateRequested_ = false;
    std::atomic<bool> finished_ = false;
    std::atomic<std::uint64_t> looks_ = 0;
    std::exception_ptr fatalException_;
    ECommError lossError_{};
    // A write's error, kept for the thread, which reports the loss.
    std::mutex writeErrorMutex_;
    std::optional<ECommError> writeError_;
    std::thread thread_;
};

} // namespace inspline
