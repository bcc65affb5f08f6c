#pragma once

#include <string>

namespace uninstall {

inline constexpr char batchFileName[] = "Uninstall_Kvr.Bat";

// A path as the command interpreter reads it from a batch file: in the OEM code page, or in
// its short 8.3 form when the OEM code page cannot hold it. False when neither can, or when
// the path does not exist and so has no short form.
bool interpreterPath(const char* path, std::string& text);

// Writes the clean-up batch file into the temp folder and starts it, to delete the utility
// and its folder once the utility has exited. False when it could not be written or started.
bool startCleanUp(const char* folder);

} // namespace uninstall
