/*
 * Opens a pseudo-terminal master, unlocks it, and opens the slave side too. It puts the slave in
 * raw mode at 115200 baud and makes the master non-blocking. Any failed step throws a system_error
 * carrying errno, and the catch block closes whatever was opened before rethrowing. The destructor
 * closes both descriptors.
 */
#include "tools/linesim/pseudo_terminal.h"

#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <system_error>
#include <termios.h>
#include <unistd.h>

namespace linesim {
namespace {

[[noreturn]] void fail(const std::string& what) {
    // errno is read when this runs, so it must be called straight after the call that failed.
    throw std::system_error(errno, std::generic_category(), what);
}

} // namespace

PseudoTerminal::PseudoTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0)
        fail("cannot open a pseudo-terminal");
    try {
        if (grantpt(master_) != 0 || unlockpt(master_) != 0)
            fail("cannot unlock the pseudo-terminal");
        // ptsname returns a shared static buffer, so the name is copied into slavePath_ at once.
        const char* name = ptsname(master_);
        if (name == nullptr)
            fail("cannot name the pseudo-terminal's slave");
        slavePath_ = name;
        slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (slave_ < 0)
            fail("cannot open " + slavePath_);
        termios mode{};
        if (tcgetattr(slave_, &mode) != 0)
            fail("cannot read the modes of " + slavePath_);
        // Raw mode turns off echo, line editing and character translation, so bytes pass through
        // unchanged.
        cfmakeraw(&mode);
        cfsetispeed(&mode, B115200);
        cfsetospeed(&mode, B115200);
        if (tcsetattr(slave_, TCSANOW, &mode) != 0)
            fail("cannot set raw mode on " + slavePath_);
        const int flags = fcntl(master_, F_GETFL);
        // With a non-blocking master, reads and writes on it return at once instead of stalling
        // the caller.
        if (flags < 0 || fcntl(master_, F_SETFL, flags | O_NONBLOCK) != 0)
            fail("cannot make the pseudo-terminal non-blocking");
    } catch (...) {
        // slave_ starts at −1, so it is closed only if it was opened; the master is always open by
        // this point.
        if (slave_ >= 0)
            ::close(slave_);
        ::close(master_);
        throw;
    }
}

PseudoTerminal::~PseudoTerminal() {
    ::close(slave_);
    ::close(master_);
}

} // namespace linesim
