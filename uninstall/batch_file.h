#pragma once

#include <string>

namespace uninstall {

// The clean-up batch file "Uninstall_Kvr_<random>.Bat" in the temp folder and its marker
// "Uninstall_Kvr_<random>.run", whose deletion shows that the interpreter reached the file.
inline constexpr char batchFilePrefix[] = "Uninstall_Kvr_";
inline constexpr char batchFileExtension[] = ".Bat";
inline constexpr char batchMarkerExtension[] = ".run";

// The text of the clean-up batch file: deletes the marker to show that it runs, waits for the
// utility to end, deletes it and its folder in up to five tries, runs it with "warning" if it
// is still there, and deletes itself. Windows NT runs the utility and waits by itself; older
// Windows need "start /wait". The paths are in the code page the command interpreter reads the
// file in; a '%' in them is doubled, since the interpreter would otherwise take it as the
// start of a variable (the interpreter runs with delayed expansion off, so '!' needs nothing).
std::string batchFileText(const char* utilityPath, const char* folder, const char* batchPath,
                          const char* markerPath, bool windowsNt);

} // namespace uninstall
