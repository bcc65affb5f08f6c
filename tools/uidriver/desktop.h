#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include <windows.h>

namespace uidriver {

// Top-level windows of every process, top of the z-order first.
std::vector<HWND> topLevelWindows();

// Running processes by id, with the base name of their executable.
std::map<DWORD, std::wstring> processNames();

DWORD processOf(HWND hwnd);

// Visible dialog windows of the given processes, as message boxes are.
std::vector<HWND> messageBoxesOf(const std::set<DWORD>& processes);

} // namespace uidriver
