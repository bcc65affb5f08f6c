#pragma once

namespace uninstall {

inline constexpr char uninstallEntryKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kivora archiver";

// The archiver's entry in Windows' list of installed programs, run by the utility itself.
void writeUninstallEntry();

} // namespace uninstall
