/*
 * Wraps the Win32 calls uidriver uses to see the desktop: listing top-level windows, snapshotting
 * the running processes, and finding which process owns a window. messageBoxesOf combines these to
 * pick the visible windows of the standard dialog class that a given set of processes owns.
 */
#include "tools/uidriver/desktop.h"

#include "platform/win32/scoped_win.h"
#include "tools/uidriver/errors.h"
#include "tools/uidriver/window.h"

#include <tlhelp32.h>

namespace uidriver {
namespace {

// EnumWindows callback: list carries the vector from topLevelWindows, and returning TRUE keeps the
// enumeration going.
BOOL CALLBACK collectWindow(HWND hwnd, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
    return TRUE;
}

} // namespace

std::vector<HWND> topLevelWindows() {
    std::vector<HWND> windows;
    if (!EnumWindows(collectWindow, reinterpret_cast<LPARAM>(&windows)))
        throw Failure(L"cannot list the windows of the desktop (error " +
                      std::to_wstring(GetLastError()) + L")");
    return windows;
}

std::map<DWORD, std::wstring> processNames() {
    const platform::win32::ScopedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        throw Failure(L"cannot list the running processes (error " +
                      std::to_wstring(GetLastError()) + L")");
    std::map<DWORD, std::wstring> names;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
         more = Process32NextW(snapshot.get(), &entry)) {
        const std::wstring path = entry.szExeFile;
        // Keeps only the part after the last slash or backslash. With neither, find_last_of gives
        // npos, and npos + 1 wraps to 0, which keeps the whole name.
        names[entry.th32ProcessID] = path.substr(path.find_last_of(L"\\/") + 1);
    }
    if (const DWORD error = GetLastError(); error != ERROR_NO_MORE_FILES)
        throw Failure(L"cannot list the running processes (error " + std::to_wstring(error) + L")");
    return names;
}

DWORD processOf(HWND hwnd) {
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    return process;
}

std::vector<HWND> messageBoxesOf(const std::set<DWORD>& processes) {
    std::vector<HWND> boxes;
    for (HWND hwnd : topLevelWindows())
        if (processes.contains(processOf(hwnd)) && className(hwnd) == L"#32770" &&
            IsWindowVisible(hwnd))
            boxes.push_back(hwnd);
    return boxes;
}

} // namespace uidriver
