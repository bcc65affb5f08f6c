#pragma once

#include <string>

namespace uninstall {

// A path as the command interpreter reads it from a batch file: in the OEM code page, or in
// its short 8.3 form when the OEM code page cannot hold it. False when neither can, or when
// the path does not exist and so has no short form. The path is UTF-8.
bool interpreterPath(const std::string& path, std::string& text);

// Writes the clean-up batch file into the temp folder under a name nobody can guess, as a new
// file only the user may open, starts it, and waits until it runs, to delete the utility and
// its folder once the utility has exited. False, with nothing left behind, when it could not
// be written or started, or the interpreter did not reach it.
// The utility's path and its folder are UTF-8.
bool startCleanUp(const std::string& utility, const std::string& folder);

} // namespace uninstall
