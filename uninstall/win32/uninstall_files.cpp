#include "uninstall/win32/uninstall_files.h"

#include "uninstall/uninstall_list.h"
#include "uninstall/windows_version.h"

#include <vector>

#include <windows.h>

namespace uninstall {

namespace {

DWORD attributesOf(const std::string& name) {
    return GetFileAttributesA(name.c_str());
}

// The path of an existing file or folder with every link followed, or "" when the system
// cannot say.
std::string finalPath(const std::string& name) {
    using GetFinalPathFunction = DWORD(WINAPI*)(HANDLE, LPSTR, DWORD, DWORD);
    const auto getFinalPath = reinterpret_cast<GetFinalPathFunction>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetFinalPathNameByHandleA")));
    if (!getFinalPath)
        return "";
    const HANDLE handle =
        CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return "";
    char path[MAX_PATH * 2];
    const DWORD length = getFinalPath(handle, path, sizeof path, 0);
    CloseHandle(handle);
    return length > 0 && length < sizeof path ? std::string(path, length) : "";
}

bool startsWithNoCase(const std::string& text, const std::string& start) {
    return text.size() >= start.size() &&
           CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, text.data(), int(start.size()),
                          start.data(), int(start.size())) == CSTR_EQUAL;
}

} // namespace

bool addToWininitRename(const std::string& wininit, const std::string& name) {
    char shortName[MAX_PATH];
    const DWORD shortLength = GetShortPathNameA(name.c_str(), shortName, MAX_PATH);
    const std::string line =
        "NUL=" + (shortLength > 0 && shortLength < MAX_PATH ? std::string(shortName) : name);
    std::vector<char> section(32767);
    DWORD used =
        GetPrivateProfileSectionA("Rename", section.data(), DWORD(section.size()), wininit.c_str());
    if (used + line.size() + 2 > section.size())
        return false;
    std::copy(line.begin(), line.end(), section.begin() + used);
    used += DWORD(line.size());
    section[used] = 0;
    section[used + 1] = 0;
    return WritePrivateProfileSectionA("Rename", section.data(), wininit.c_str()) != 0;
}

bool Win32UninstallFiles::exists(const std::string& name) {
    return attributesOf(name) != INVALID_FILE_ATTRIBUTES;
}

bool Win32UninstallFiles::isFolder(const std::string& name) {
    const DWORD attributes = attributesOf(name);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void Win32UninstallFiles::clearAttributes(const std::string& name) {
    // A failure shows in the deletion that follows.
    SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_NORMAL);
}

bool Win32UninstallFiles::removeEmptyFolder(const std::string& name) {
    return RemoveDirectoryA(name.c_str()) != 0;
}

bool Win32UninstallFiles::deleteFile(const std::string& name) {
    return DeleteFileA(name.c_str()) != 0;
}

bool Win32UninstallFiles::moveFile(const std::string& from, const std::string& to) {
    return MoveFileA(from.c_str(), to.c_str()) != 0;
}

bool Win32UninstallFiles::deleteAtRestart(const std::string& name) {
    if (windowsNt())
        return MoveFileExA(name.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != 0;
    char windowsFolder[MAX_PATH];
    const UINT length = GetWindowsDirectoryA(windowsFolder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return false;
    return addToWininitRename(std::string(windowsFolder) + "\\wininit.ini", name);
}

bool Win32UninstallFiles::staysInside(const std::string& name, const std::string& baseFolder) {
    for (const std::string& step : stepsBelowFolder(name, baseFolder)) {
        const DWORD attributes = attributesOf(step);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            return false;
    }
    if (attributesOf(name) == INVALID_FILE_ATTRIBUTES)
        return true;
    const std::string base = finalPath(baseFolder);
    const std::string resolved = finalPath(name);
    if (base.empty() || resolved.empty())
        return true;
    const std::string baseWithSlash = base.back() == '\\' ? base : base + "\\";
    return startsWithNoCase(resolved, baseWithSlash);
}

} // namespace uninstall
