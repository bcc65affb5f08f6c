#pragma once

#include <string>

namespace uninstall {

// The clean-up batch file "Uninstall_Kvr.Bat": waits for the utility to end, deletes it and
// its folder in up to five tries, runs it with "warning" if it is still there, and deletes
// itself. Windows NT runs the utility and waits by itself; older Windows need "start /wait".
// The paths are in the code page the command interpreter reads the file in; a '%' in them is
// doubled, since the interpreter would otherwise take it as the start of a variable.
std::string batchFileText(const char* utilityPath, const char* folder, const char* batchPath,
                          bool windowsNt);

} // namespace uninstall
