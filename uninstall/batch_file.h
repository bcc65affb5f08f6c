#pragma once

#include <string>

namespace uninstall {

// The clean-up batch file and the file whose deletion shows that the interpreter reached it,
// both in a folder of their own.
inline constexpr char batchFileName[] = "Uninstall_Kvr.Bat";
inline constexpr char batchStartedMarker[] = "started";

// The text of the clean-up batch file, which lies in batchFolder: deletes the marker to show
// that it runs, waits for the utility to end, deletes it and its folder in up to five tries,
// runs it with "warning" if it is still there, and deletes itself with batchFolder. Windows NT
// runs the utility and waits by itself; older Windows need "start /wait". The paths are in the
// code page the command interpreter reads the file in; a '%' in them is doubled, since the
// interpreter would otherwise take it as the start of a variable (the interpreter is started
// with delayed expansion off, so '!' needs nothing).
std::string batchFileText(const char* utilityPath, const char* folder, const char* batchFolder,
                          bool windowsNt);

} // namespace uninstall
