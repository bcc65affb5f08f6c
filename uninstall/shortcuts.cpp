#include "uninstall/shortcuts.h"

#include "uninstall/install_folder.h"
#include "uninstall/load_string.h"
#include "uninstall/path_component.h"
#include "uninstall/utility_state.h"
#include "uninstall/win32/uninstall_files.h"
#include "uninstall/windows_version.h"

#include <algorithm>
#include <string>
#include <vector>

#include <windows.h>

#include <objidl.h>
#include <shellapi.h>
#include <shlobj.h>

namespace uninstall {

namespace {

// Wide throughout: a folder the ANSI code page lacks letters of would otherwise be named by a
// best fit, another folder ("Kivorā" read as "Kivora").
std::wstring specialFolder(int csidl) {
    wchar_t folder[MAX_PATH] = L"";
    if (!SHGetSpecialFolderPathW(nullptr, folder, csidl, FALSE))
        return L"";
    return folder;
}

std::wstring wideFromAnsi(const char* text) {
    const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (length <= 0)
        return L"";
    std::wstring wide(std::size_t(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length);
    wide.resize(std::size_t(length - 1));
    return wide;
}

bool exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A shell link's target, or "" when the file is no link that can be read. Taken from the
// link's item list, which holds the target's names in wide characters: the path a link keeps
// beside it may be an ANSI one, a best fit that names another folder.
std::wstring linkTarget(const std::wstring& linkPath) {
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return L"";
    std::wstring target;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        wchar_t path[MAX_PATH] = L"";
        PIDLIST_ABSOLUTE items = nullptr;
        if (SUCCEEDED(file->Load(linkPath.c_str(), STGM_READ))) {
            if (SUCCEEDED(link->GetIDList(&items)) && items) {
                if (SHGetPathFromIDListW(items, path))
                    target = path;
                CoTaskMemFree(items);
            } else if (SUCCEEDED(link->GetPath(path, MAX_PATH, nullptr, SLGP_RAWPATH))) {
                target = path;
            }
        }
        file->Release();
    }
    link->Release();
    return target;
}

bool pointsAt(const std::wstring& linkPath, const std::wstring& target) {
    const std::wstring stored = linkTarget(linkPath);
    return !stored.empty() && lstrcmpiW(stored.c_str(), target.c_str()) == 0;
}

std::wstring description() {
    return wideFromAnsi(loadString(5113));
}

// Writes the link; one that cannot be written goes into notMade.
void makeLink(const std::wstring& link, const std::wstring& target, const std::wstring& text,
              std::vector<std::string>& notMade) {
    if (!createShortcut(link, target, text))
        notMade.push_back(utf8FromWide(link));
}

// A link of that name that is not the archiver's is the user's: it is neither replaced nor
// deleted, and the user hears that it stays.
void archiverLink(const std::wstring& folder, bool on, bool keepExisting,
                  std::vector<std::string>& kept, std::vector<std::string>& notMade) {
    const std::wstring link = folder + L"\\Kivora.lnk";
    const std::wstring target = inUtilityFolder("Kivora.exe");
    if (target.empty())
        return;
    if (!exists(link)) {
        if (on)
            makeLink(link, target, description(), notMade);
        return;
    }
    if (!pointsAt(link, target)) {
        kept.push_back(utf8FromWide(link));
        return;
    }
    if (!on)
        DeleteFileW(link.c_str());
    else if (!keepExisting)
        makeLink(link, target, description(), notMade);
}

struct GroupEntry {
    std::wstring linkName;
    const char* target;
};

// A name from a translation that could lead the link out of the group, or onto a device, gives
// way to the English one.
std::wstring linkNameOf(int string, const char* english) {
    const char* name = loadString(string);
    return wideFromAnsi(usableFileName(name) ? name : english);
}

std::vector<GroupEntry> groupEntries() {
    return {{L"Kivora", "Kivora.exe"},
            {linkNameOf(5102, "Kivora help"), "Kivora.hlp"},
            {linkNameOf(5103, "Console KVR manual"), "Kvr.txt"}};
}

// Removes the links in the group that lead to the archiver's files, whatever language named
// them, and the group once it is empty; what else it holds stays and is reported.
void removeProgramGroup(const std::wstring& group, std::vector<std::string>& kept) {
    std::vector<std::wstring> targets;
    for (const GroupEntry& entry : groupEntries())
        if (std::wstring target = inUtilityFolder(entry.target); !target.empty())
            targets.push_back(std::move(target));
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((group + L"\\*").c_str(), &found);
    std::vector<std::wstring> names;
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (lstrcmpW(found.cFileName, L".") != 0 && lstrcmpW(found.cFileName, L"..") != 0)
                names.emplace_back(found.cFileName);
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    for (const std::wstring& name : names) {
        const std::wstring item = group + L"\\" + name;
        const bool ours = std::any_of(targets.begin(), targets.end(),
                                      [&](const std::wstring& t) { return pointsAt(item, t); });
        if (!ours || !DeleteFileW(item.c_str()))
            kept.push_back(utf8FromWide(item));
    }
    RemoveDirectoryW(group.c_str());
}

void programGroup(int csidl, bool on, std::wstring* groupPathOut, std::vector<std::string>& kept,
                  std::vector<std::string>& notMade) {
    const std::wstring programs = specialFolder(csidl);
    if (programs.empty())
        return;
    const std::wstring group = programs + L"\\Kivora";
    if (!on) {
        if (exists(group))
            removeProgramGroup(group, kept);
        return;
    }
    if (groupPathOut)
        *groupPathOut = group;
    CreateDirectoryW(group.c_str(), nullptr);
    const std::wstring text = description();
    for (const GroupEntry& entry : groupEntries()) {
        const std::wstring target = inUtilityFolder(entry.target);
        const std::wstring link = group + L"\\" + entry.linkName + L".lnk";
        if (!target.empty())
            makeLink(link, target, text, notMade);
    }
}

} // namespace

bool createShortcut(const std::wstring& linkPath, const std::wstring& target,
                    const std::wstring& description) {
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return false;
    bool saved = false;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->SetPath(target.c_str())) &&
        SUCCEEDED(link->SetDescription(description.c_str())) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        saved = SUCCEEDED(file->Save(linkPath.c_str(), TRUE));
        file->Release();
    }
    link->Release();
    return saved;
}

void applyShortcuts(const SetupChoices& choices, std::wstring* groupPathOut,
                    std::vector<std::string>& kept, std::vector<std::string>& notMade) {
    if (groupPathOut)
        groupPathOut->clear();
    if (const std::wstring folder = specialFolder(CSIDL_DESKTOPDIRECTORY); !folder.empty())
        archiverLink(folder, choices[desktopLinkChoice] != 0, true, kept, notMade);
    if (const std::wstring folder = specialFolder(CSIDL_STARTMENU); !folder.empty())
        archiverLink(folder, choices[startMenuLinkChoice] != 0, false, kept, notMade);
    programGroup(CSIDL_PROGRAMS, choices[programGroupChoice] != 0, groupPathOut, kept, notMade);
    if (windowsNt())
        programGroup(CSIDL_COMMON_PROGRAMS, choices[programGroupChoice] != 0, nullptr, kept,
                     notMade);
}

} // namespace uninstall
