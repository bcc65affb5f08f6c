/*
 * Takes an exclusive, non-blocking flock on the journal's lock file, creating the file if it is
 * absent, and writes this process's id into it. The descriptor lives in a File that closes it when
 * destroyed, so the lock lasts exactly as long as file_ holds it. Any failure stores the strerror
 * text in reason_ and leaves file_ empty.
 */
#include "db/journal_lock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace inspline {

struct JournalLock::File {
    explicit File(int descriptor) : fd(descriptor) {}
    ~File() { ::close(fd); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    int fd;
};

JournalLock::JournalLock(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        reason_ = std::strerror(errno);
        return;
    }
    auto file = std::make_unique<File>(fd);
    // A lock held by another process gives EWOULDBLOCK and so inUse. On every early return the
    // File closes the descriptor, so a failed attempt keeps nothing open.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        outcome_ = errno == EWOULDBLOCK ? Outcome::inUse : Outcome::failed;
        reason_ = std::strerror(errno);
        return;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Truncating first keeps a shorter id from leaving the tail of a longer one written earlier.
    if (::ftruncate(fd, 0) != 0 || ::write(fd, pid.data(), pid.size()) != ssize_t(pid.size()) ||
        ::fsync(fd) != 0) {
        reason_ = std::strerror(errno);
        return;
    }
    file_ = std::move(file);
    outcome_ = Outcome::held;
}

JournalLock::~JournalLock() = default;

} // namespace inspline
