#include "db/journal_lock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace inspline {

JournalLock::JournalLock(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        reason_ = std::strerror(errno);
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        outcome_ = errno == EWOULDBLOCK ? Outcome::inUse : Outcome::failed;
        reason_ = std::strerror(errno);
        ::close(fd);
        return;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0 || ::write(fd, pid.data(), pid.size()) != ssize_t(pid.size()) ||
        ::fsync(fd) != 0) {
        reason_ = std::strerror(errno);
        ::close(fd);
        return;
    }
    handle_ = fd;
    outcome_ = Outcome::held;
}

JournalLock::~JournalLock() {
    if (handle_ >= 0) {
        ::close(static_cast<int>(handle_));
    }
}

} // namespace inspline
