#include "db/file_sync.h"

#include <io.h>
#include <windows.h>

namespace inspline {

// NTFS journals the folder entry of a new file itself; the wide name keeps any folder name.
std::FILE* openAppendFile(const std::filesystem::path& path) {
    return ::_wfopen(path.c_str(), L"ab");
}

// _commit is FlushFileBuffers on the file's handle, and sets errno.
bool syncFile(std::FILE* file) {
    return std::fflush(file) == 0 && ::_commit(::_fileno(file)) == 0;
}

// Write-through: the move is on the disk when the call returns.
std::error_code replaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ==
        0) {
        return {static_cast<int>(GetLastError()), std::system_category()};
    }
    return {};
}

std::error_code removeFile(const std::filesystem::path& path) {
    if (DeleteFileW(path.c_str()) != 0) {
        return {};
    }
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
        return {};
    }
    return {static_cast<int>(error), std::system_category()};
}

} // namespace inspline
