#pragma once

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace inspline {

// What a file needs to survive a power loss, one implementation per platform. Failures leave
// their reason in errno.

// Opens path to append to, creating it; a file it creates keeps its entry in the folder after
// a power loss. nullptr on failure.
std::FILE* openAppendFile(const std::filesystem::path& path);
// Puts everything written to file so far on the disk: the stream's buffer and the system's.
bool syncFile(std::FILE* file);
// Puts from in the place of to, whole, replacing it, and the change of the folder on the disk;
// from must be synced already. Returns the reason when it failed, to being as it was.
std::error_code replaceFile(const std::filesystem::path& from, const std::filesystem::path& to);
// Deletes path, when it is there, and the change of the folder on the disk.
std::error_code removeFile(const std::filesystem::path& path);

} // namespace inspline
