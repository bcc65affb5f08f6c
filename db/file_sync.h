#pragma once

#include <cstdio>
#include <filesystem>

namespace inspline {

// What a file needs to survive a power loss, one implementation per platform. Failures leave
// their reason in errno.

// Opens path to append to, creating it; a file it creates keeps its entry in the folder after
// a power loss. nullptr on failure.
std::FILE* openAppendFile(const std::filesystem::path& path);
// Puts everything written to file so far on the disk: the stream's buffer and the system's.
bool syncFile(std::FILE* file);

} // namespace inspline
