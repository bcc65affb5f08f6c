#include "db/file_sync.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace inspline {

namespace {

// A new file's entry is part of its folder, which fsync of the file does not cover.
bool syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

} // namespace

// The folder is synced on every open, so that a new file's entry that an earlier failure left
// unsynced gets there too.
std::FILE* openAppendFile(const std::filesystem::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (file != nullptr && !syncFolder(path.parent_path())) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

bool syncFile(std::FILE* file) {
    return std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
}

std::error_code replaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0 || !syncFolder(to.parent_path())) {
        return {errno, std::generic_category()};
    }
    return {};
}

std::error_code removeFile(const std::filesystem::path& path) {
    if (::unlink(path.c_str()) != 0) {
        return errno == ENOENT ? std::error_code()
                               : std::error_code(errno, std::generic_category());
    }
    if (!syncFolder(path.parent_path())) {
        return {errno, std::generic_category()};
    }
    return {};
}

} // namespace inspline
