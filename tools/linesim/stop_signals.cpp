/*
 * Installs a handler for SIGINT and SIGTERM that writes one byte into a non-blocking pipe, so a
 * loop polling the read end wakes when either signal arrives. The handler can only reach the write
 * end through a file-level variable. The constructor makes the pipe before it installs the
 * handler. The destructor puts back the previous handlers before it closes the pipe.
 */
#include "tools/linesim/stop_signals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace linesim {
namespace {

volatile sig_atomic_t writeEnd = -1;
struct sigaction previousInterrupt {};
struct sigaction previousTerminate {};

void onSignal(int) {
    // The handler's write may change errno while the interrupted code is between a call and its
    // errno check, so errno is put back afterwards.
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds a wake-up; nothing more is needed.
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    errno = savedErrno;
}

} // namespace

StopSignals::StopSignals() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot make the signal pipe");
    readEnd_ = ends[0];
    writeEnd = ends[1];
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    if (sigaction(SIGINT, &action, &previousInterrupt) != 0 ||
        sigaction(SIGTERM, &action, &previousTerminate) != 0) {
        const int error = errno;
        ::close(ends[0]);
        ::close(ends[1]);
        throw std::system_error(error, std::generic_category(), "cannot catch SIGINT/SIGTERM");
    }
}

StopSignals::~StopSignals() {
    sigaction(SIGINT, &previousInterrupt, nullptr);
    sigaction(SIGTERM, &previousTerminate, nullptr);
    ::close(writeEnd);
    ::close(readEnd_);
    writeEnd = -1;
}

} // namespace linesim
