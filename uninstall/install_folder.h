#pragma once

#include <string>

namespace uninstall {

// The utility's folder, where the archiver's files lie: without a trailing backslash, except
// for a drive's root ("C:\"). Empty when the utility's path cannot be told.
const std::wstring& utilityFolder();

// The path of a file (an ASCII name) in the utility's folder; empty when the folder is.
std::wstring inUtilityFolder(const char* name);

} // namespace uninstall
