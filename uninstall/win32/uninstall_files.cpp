/*
 * Carries out the uninstall's file operations by handle. Each name goes from UTF-8 to a "\\?\"
 * full path and is opened without following a link at its last step. The volume serial and
 * file-system path of what was opened must lie under the base folder captured at construction. The
 * deletion, rename or check then acts through that same handle. The handle calls are looked up
 * once; where they are absent, the same operations fall back to calls by path. Text conversions
 * and the wininit.ini schedule for Windows 9x sit alongside.
 */
#include "uninstall/win32/uninstall_files.h"

#include "uninstall/windows_version.h"

#include <optional>
#include <vector>

#include <windows.h>

namespace uninstall {

namespace {

// The longest path, in wide characters, that the wide calls accept.
constexpr DWORD longestPath = 32767;

// Looked up, as Windows before Vista lacks the last two; without them names are checked and
// acted on by path, as there are no links to files there.
struct HandleCalls {
    using QueryInformation = LONG(WINAPI*)(HANDLE, PVOID, PVOID, ULONG, ULONG);
    using GetFinalPath = DWORD(WINAPI*)(HANDLE, LPWSTR, DWORD, DWORD);
    using SetInformation = BOOL(WINAPI*)(HANDLE, FILE_INFO_BY_HANDLE_CLASS, LPVOID, DWORD);

    HandleCalls() {
        const HMODULE kernel = GetModuleHandleA("kernel32.dll");
        queryInformation = reinterpret_cast<QueryInformation>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationFile")));
        getFinalPath = reinterpret_cast<GetFinalPath>(
            reinterpret_cast<void*>(GetProcAddress(kernel, "GetFinalPathNameByHandleW")));
        setInformation = reinterpret_cast<SetInformation>(
            reinterpret_cast<void*>(GetProcAddress(kernel, "SetFileInformationByHandle")));
    }
    // The final-path call is left out here: only deleteAtRestart uses it, and it falls back to the
    // plain path without it.
    bool present() const { return queryInformation && setInformation; }

    QueryInformation queryInformation = nullptr;
    GetFinalPath getFinalPath = nullptr;
    SetInformation setInformation = nullptr;
};

const HandleCalls& handleCalls() {
    // Built once, on the first call, and shared by every operation after it.
    static const HandleCalls calls;
    return calls;
}

// Owns one handle and closes it once; copying is removed so two owners cannot close it twice. A
// failed open stays INVALID_HANDLE_VALUE, and backup semantics lets folders open too.
class Handle {
public:
    // Opens without following a link at the last step.
    Handle(const std::wstring& path, DWORD access) {
        handle_ = CreateFileW(
            path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    }
    ~Handle() {
        if (open())
            CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    bool open() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

// The final path of an open file for the restart's schedule, or "" when the system cannot
// tell it (Wine cannot for names beyond MAX_PATH).
std::wstring finalPath(HANDLE handle) {
    const HandleCalls& calls = handleCalls();
    if (!calls.getFinalPath)
        return L"";
    std::vector<wchar_t> path(longestPath + 1);
    const DWORD length = calls.getFinalPath(handle, path.data(), DWORD(path.size()), 0);
    // A result as large as the buffer reports the size it would need, so it counts as unknown,
    // like zero.
    return length > 0 && length < path.size() ? std::wstring(path.data(), length) : L"";
}

// Where an open file lies, links followed: its volume and its path on that volume, as the
// file system named it when it opened it, for names of any length.
bool locationOf(HANDLE handle, FileLocation& location) {
    const HandleCalls& calls = handleCalls();
    // Its volume serial number pairs with the path below, so equal paths on different volumes
    // still differ.
    BY_HANDLE_FILE_INFORMATION information;
    if (!calls.queryInformation || !GetFileInformationByHandle(handle, &information))
        return false;
    constexpr ULONG fileNameInformation = 9;
    // Room for the byte-length field and a longest path, counted in ULONGs and rounded up.
    std::vector<ULONG> buffer(
        (sizeof(ULONG) + (longestPath + 1) * sizeof(wchar_t)) / sizeof(ULONG) + 1);
    ULONG_PTR status[2] = {};
    // The status block takes two pointer-sized words; a negative status is a failure.
    if (calls.queryInformation(handle, status, buffer.data(), ULONG(buffer.size() * sizeof(ULONG)),
                               fileNameInformation) < 0)
        return false;
    // The first ULONG is the name's length in bytes: 20 bytes give a 10-character path such as
    // "\Files\a.x", without a drive.
    const ULONG length = buffer[0] / sizeof(wchar_t);
    location.volume = information.dwVolumeSerialNumber;
    location.path.assign(reinterpret_cast<const wchar_t*>(buffer.data() + 1), length);
    return true;
}

bool startsWithNoCase(const std::wstring& text, const std::wstring& start) {
    // Only the first start.size() characters of text are compared, without case under the
    // invariant locale; as the base ends in a backslash, "\Foo\" does not match "\Foobar\x".
    return text.size() >= start.size() &&
           CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, text.data(), int(start.size()),
                          start.data(), int(start.size())) == CSTR_EQUAL;
}

bool missing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

std::string ansiFromWide(const std::wstring& text) {
    // The ANSI code page receives the 9x schedule; characters it lacks become its default
    // character.
    const int length =
        WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string ansi(std::size_t(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), ansi.data(), length, nullptr,
                        nullptr);
    return ansi;
}

// What a name opens lies inside the folder; without the handle calls (Windows before Vista)
// the name's text, already checked, counts.
bool insideBase(const Handle& handle, const std::optional<FileLocation>& base) {
    // Without a known base, a name counts as inside only where the handle calls are absent; where
    // they are present, every name counts as outside.
    if (!base)
        return !handleCalls().present();
    FileLocation location;
    return locationOf(handle.get(), location) && location.volume == base->volume &&
           startsWithNoCase(location.path, base->path);
}

} // namespace

std::wstring wideFromUtf8(const std::string& text) {
    // MB_ERR_INVALID_CHARS makes invalid UTF-8 yield a length of 0 and so an empty string, just as
    // empty input does.
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                           int(text.size()), nullptr, 0);
    std::wstring wide(std::size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), int(text.size()), wide.data(),
                        length);
    return wide;
}

std::string utf8FromWide(const std::wstring& text) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string utf8(std::size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), utf8.data(), length, nullptr,
                        nullptr);
    return utf8;
}

// Goes through wide text, since the ANSI code page cannot be converted to UTF-8 directly.
std::string utf8FromAnsi(const std::string& text) {
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(std::size_t(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), wide.data(), length);
    return utf8FromWide(wide);
}

std::wstring systemPath(const std::string& utf8Path) {
    std::wstring path = wideFromUtf8(utf8Path);
    if (path.empty())
        return L"";
    for (wchar_t& c : path)
        if (c == L'/')
            c = L'\\';
    // A name that already has the prefix is taken as written, without resolution, as long as it
    // fits.
    if (path.starts_with(L"\\\\?\\"))
        return path.size() <= longestPath ? path : L"";
    std::vector<wchar_t> full(longestPath + 1);
    // Relative names resolve against the current folder, and "." and ".." steps are folded.
    const DWORD length = GetFullPathNameW(path.c_str(), DWORD(full.size()), full.data(), nullptr);
    if (length == 0 || length >= full.size())
        return L"";
    const std::wstring fullPath(full.data(), length);
    // "C:\a" becomes "\\?\C:\a", and "\\srv\share\a" becomes "\\?\UNC\srv\share\a".
    const std::wstring prefixed = fullPath.starts_with(L"\\\\")
                                      ? L"\\\\?\\UNC\\" + fullPath.substr(2)
                                      : L"\\\\?\\" + fullPath;
    return prefixed.size() <= longestPath ? prefixed : L"";
}

bool addToWininitRename(const std::string& wininit, const std::string& name) {
    char shortName[MAX_PATH];
    const DWORD shortLength = GetShortPathNameA(name.c_str(), shortName, MAX_PATH);
    // The short path is used when it can be had whole; otherwise the name stays as given.
    const std::string line =
        "NUL=" + (shortLength > 0 && shortLength < MAX_PATH ? std::string(shortName) : name);
    std::vector<char> section(32767);
    // The section comes back as NUL-ended lines with a closing NUL; the count leaves out that last
    // one, so the new line starts there.
    DWORD used =
        GetPrivateProfileSectionA("Rename", section.data(), DWORD(section.size()), wininit.c_str());
    // The line needs room for itself, its NUL and the closing NUL; a full section is refused.
    if (used + line.size() + 2 > section.size())
        return false;
    std::copy(line.begin(), line.end(), section.begin() + used);
    used += DWORD(line.size());
    section[used] = 0;
    section[used + 1] = 0;
    return WritePrivateProfileSectionA("Rename", section.data(), wininit.c_str()) != 0;
}

// Without OPEN_REPARSE_POINT, a link on the way to the folder is followed. A name, open or
// location that fails leaves base_ empty.
Win32UninstallFiles::Win32UninstallFiles(const std::string& baseFolder) {
    const std::wstring path = systemPath(baseFolder);
    // The folder itself may well be reached through a link: its final path counts.
    const HANDLE folder =
        path.empty()
            ? INVALID_HANDLE_VALUE
            : CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE)
        return;
    FileLocation location;
    if (locationOf(folder, location)) {
        // The closing backslash makes the prefix check stop at a component boundary; a root path
        // such as "\" already has one.
        if (location.path.empty() || location.path.back() != L'\\')
            location.path += L'\\';
        base_ = location;
    }
    CloseHandle(folder);
}

FileKind Win32UninstallFiles::kind(const std::string& name) {
    const std::wstring path = systemPath(name);
    if (path.empty())
        return FileKind::unnamed;
    const Handle handle(path, FILE_READ_ATTRIBUTES);
    if (!handle.open()) {
        // A name that exists but cannot be opened, for example because access is refused, is still
        // sorted by its attributes read through the path.
        const DWORD error = GetLastError();
        if (missing(error))
            return FileKind::absent;
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return missing(GetLastError()) ? FileKind::absent : FileKind::unnamed;
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::folder : FileKind::file;
    }
    if (!insideBase(handle, base_))
        return FileKind::outside;
    BY_HANDLE_FILE_INFORMATION information;
    // A handle whose attributes cannot be read is treated as a file.
    if (!GetFileInformationByHandle(handle.get(), &information))
        return FileKind::file;
    return (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::folder
                                                                     : FileKind::file;
}

FileOutcome Win32UninstallFiles::deleteByHandle(const std::string& name, bool folder) {
    const std::wstring path = systemPath(name);
    const HandleCalls& calls = handleCalls();
    if (path.empty())
        return FileOutcome::failed;
    // DELETE access is needed for the disposition below; the write access is needed to clear the
    // attributes.
    const Handle handle(path, DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES);
    if (!handle.open())
        return FileOutcome::failed;
    if (!insideBase(handle, base_))
        return FileOutcome::outside;
    if (!calls.present()) {
        // Windows without the handle calls acts by path once the read-only attribute is cleared.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        return (folder ? RemoveDirectoryW(path.c_str()) : DeleteFileW(path.c_str()))
                   ? FileOutcome::done
                   : FileOutcome::failed;
    }
    // Read-only would refuse the deletion; a failure shows in the deletion that follows.
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    calls.setInformation(handle.get(), FileBasicInfo, &basic, sizeof basic);
    // Marks the object for deletion; it goes when the last handle closes, here when handle leaves
    // scope, and a folder that is not empty is refused.
    FILE_DISPOSITION_INFO disposition{TRUE};
    return calls.setInformation(handle.get(), FileDispositionInfo, &disposition, sizeof disposition)
               ? FileOutcome::done
               : FileOutcome::failed;
}

FileOutcome Win32UninstallFiles::deleteFile(const std::string& name) {
    return deleteByHandle(name, false);
}

FileOutcome Win32UninstallFiles::removeEmptyFolder(const std::string& name) {
    return deleteByHandle(name, true);
}

FileOutcome Win32UninstallFiles::moveFile(const std::string& from, const std::string& to) {
    const std::wstring path = systemPath(from);
    const std::wstring target = systemPath(to);
    const HandleCalls& calls = handleCalls();
    if (path.empty() || target.empty())
        return FileOutcome::failed;
    const Handle handle(path, DELETE | FILE_READ_ATTRIBUTES);
    if (!handle.open())
        return FileOutcome::failed;
    if (!insideBase(handle, base_))
        return FileOutcome::outside;
    if (!calls.present())
        return MoveFileW(path.c_str(), target.c_str()) ? FileOutcome::done : FileOutcome::failed;
    // The file renamed is the one checked; its new name in the system's own form.
    const std::wstring newName = L"\\??\\" + target.substr(4);
    // The struct already holds one character of FileName, so the name fits with one character to
    // spare.
    std::vector<BYTE> buffer(sizeof(FILE_RENAME_INFO) + newName.size() * sizeof(wchar_t));
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    // An existing target makes the rename fail rather than be replaced.
    rename->ReplaceIfExists = FALSE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = DWORD(newName.size() * sizeof(wchar_t));
    std::copy(newName.begin(), newName.end(), rename->FileName);
    return calls.setInformation(handle.get(), FileRenameInfo, rename, DWORD(buffer.size()))
               ? FileOutcome::done
               : FileOutcome::failed;
}

FileOutcome Win32UninstallFiles::deleteAtRestart(const std::string& name) {
    const std::wstring path = systemPath(name);
    if (path.empty())
        return FileOutcome::failed;
    std::wstring scheduled = path;
    {
        const Handle handle(path, FILE_READ_ATTRIBUTES);
        if (handle.open()) {
            if (!insideBase(handle, base_))
                return FileOutcome::outside;
            // The restart deletes what the name leads to then: what was checked now is named
            // by its final path.
            if (const std::wstring resolved = finalPath(handle.get()); !resolved.empty())
                scheduled = resolved;
        }
    }
    if (windowsNt())
        return MoveFileExW(scheduled.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)
                   ? FileOutcome::done
                   : FileOutcome::failed;
    char windowsFolder[MAX_PATH];
    const UINT length = GetWindowsDirectoryA(windowsFolder, MAX_PATH);
    // A Windows folder path that fills MAX_PATH leaves no room for the file name, so nothing is
    // scheduled.
    if (length == 0 || length >= MAX_PATH)
        return FileOutcome::failed;
    return addToWininitRename(std::string(windowsFolder) + "\\wininit.ini", ansiFromWide(path))
               ? FileOutcome::done
               : FileOutcome::failed;
}

} // namespace uninstall
