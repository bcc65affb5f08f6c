/*
 * Answers questions about the running Windows. Platform and version numbers come from
 * GetVersionExA. The emulation check looks up IsWow64Process at run time, so the code still loads
 * where kernel32 lacks it.
 */
#include "uninstall/windows_version.h"

#include <windows.h>

namespace uninstall {

namespace {

OSVERSIONINFOA version() {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    // If the query fails, NT is assumed, and the version numbers stay zero.
    if (!GetVersionExA(&info))
        info.dwPlatformId = VER_PLATFORM_WIN32_NT;
    return info;
}

} // namespace

bool windowsNt() {
    return version().dwPlatformId == VER_PLATFORM_WIN32_NT;
}

bool takesShellNewFile() {
    const OSVERSIONINFOA info = version();
    // For example, 4.0 and 4.10 give false, 4.90 and 5.0 give true.
    return info.dwMajorVersion > 4 || info.dwMinorVersion > 10;
}

bool runsUnder64BitEmulation() {
    using IsWow64ProcessFunction = BOOL(WINAPI*)(HANDLE, PBOOL);
    // Windows before XP SP2 lacks the function, and runs no 32-bit process under emulation.
    const auto isWow64Process = reinterpret_cast<IsWow64ProcessFunction>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "IsWow64Process")));
    BOOL emulated = FALSE;
    // Returns false if the function is missing or the call fails.
    return isWow64Process && isWow64Process(GetCurrentProcess(), &emulated) && emulated;
}

} // namespace uninstall
