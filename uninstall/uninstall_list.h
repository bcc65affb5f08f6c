#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace uninstall {

// The longest entry of "Uninstall.lst" that is read; the rest of a longer line is dropped,
// never read as an entry of its own.
inline constexpr int maxListLineLength = 2047;

// The entries of "Uninstall.lst" in file order: trailing blanks, tabs and line ends removed,
// empty lines skipped.
std::vector<std::string> readUninstallList(std::FILE* file);

// True when the entry names a place inside the utility's folder by its text alone: relative,
// without a drive, stream or device colon, without a ".." component (nor one Windows would
// read as ".."), without a component that names a device (CON, PRN, AUX, NUL, COM1 to COM9,
// LPT1 to LPT9 and their superscript forms, with any extension), and not starting with a
// separator. Links on the way are the deletion's to check, at the moment it happens.
bool entryStaysInFolder(const std::string& entry);

} // namespace uninstall
