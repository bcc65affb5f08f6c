#include "db/file_sync.h"

#include <io.h>

namespace inspline {

// NTFS journals the folder entry of a new file itself; the wide name keeps any folder name.
std::FILE* openAppendFile(const std::filesystem::path& path) {
    return ::_wfopen(path.c_str(), L"ab");
}

// _commit is FlushFileBuffers on the file's handle, and sets errno.
bool syncFile(std::FILE* file) {
    return std::fflush(file) == 0 && ::_commit(::_fileno(file)) == 0;
}

} // namespace inspline
