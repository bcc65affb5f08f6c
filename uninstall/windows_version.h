#pragma once

namespace uninstall {

// The Windows the utility runs on: the NT family, or the older one (95, 98, Me) whose
// delayed deletion, batch files and registry work differently.
bool windowsNt();
// Versions after Windows 95 take a ShellNew template file instead of inline data.
bool takesShellNewFile();
// A 32-bit process on 64-bit Windows.
bool runsUnder64BitEmulation();

} // namespace uninstall
