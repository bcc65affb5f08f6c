#pragma once

#include <windows.h>

namespace uninstall {

// The utility's folder, where the archiver's files lie: without a trailing backslash, except
// for a drive's root ("C:\").
const char* utilityFolder();

// The path of a file in the utility's folder; false (and an empty path) when it does not fit.
bool inUtilityFolder(const char* name, char (&path)[MAX_PATH]);

} // namespace uninstall
