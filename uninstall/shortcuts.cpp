#include "uninstall/shortcuts.h"

#include "uninstall/install_folder.h"
#include "uninstall/load_string.h"
#include "uninstall/path_component.h"
#include "uninstall/utility_state.h"
#include "uninstall/windows_version.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <windows.h>

#include <objidl.h>
#include <shellapi.h>
#include <shlobj.h>

namespace uninstall {

namespace {

using Path = char[MAX_PATH];

bool specialFolder(int csidl, Path& folder) {
    folder[0] = 0;
    return SHGetSpecialFolderPathA(nullptr, folder, csidl, FALSE) && folder[0] != 0;
}

bool join(Path& path, const char* folder, const char* name) {
    return std::snprintf(path, sizeof path, "%s\\%s", folder, name) < int(sizeof path);
}

bool exists(const char* path) {
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

// A shell link's target as stored, or "" when the file is no link that can be read.
std::string linkTarget(const char* linkPath) {
    IShellLinkA* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&link))))
        return "";
    std::string target;
    IPersistFile* file = nullptr;
    wchar_t widePath[MAX_PATH];
    if (MultiByteToWideChar(CP_ACP, 0, linkPath, -1, widePath, MAX_PATH) > 0 &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        char path[MAX_PATH] = "";
        if (SUCCEEDED(file->Load(widePath, STGM_READ)) &&
            SUCCEEDED(link->GetPath(path, MAX_PATH, nullptr, SLGP_RAWPATH)))
            target = path;
        file->Release();
    }
    link->Release();
    return target;
}

bool pointsAt(const char* linkPath, const char* target) {
    const std::string stored = linkTarget(linkPath);
    return !stored.empty() && lstrcmpiA(stored.c_str(), target) == 0;
}

// A link of that name that is not the archiver's is the user's: it is neither replaced nor
// deleted, and the user hears that it stays.
void archiverLink(const char* folder, bool on, bool keepExisting, std::vector<std::string>& kept) {
    Path link;
    Path target;
    if (!join(link, folder, "Kivora.lnk") || !inUtilityFolder("Kivora.exe", target))
        return;
    if (!exists(link)) {
        if (on)
            createShortcut(link, target, loadString(5113));
        return;
    }
    if (!pointsAt(link, target)) {
        kept.push_back(link);
        return;
    }
    if (!on)
        DeleteFileA(link);
    else if (!keepExisting)
        createShortcut(link, target, loadString(5113));
}

struct GroupEntry {
    std::string linkName;
    const char* target;
};

// A name from a translation that could lead the link out of the group, or onto a device, gives
// way to the English one.
std::string linkNameOf(int string, const char* english) {
    const char* name = loadString(string);
    return usableFileName(name) ? name : english;
}

std::vector<GroupEntry> groupEntries() {
    return {{"Kivora", "Kivora.exe"},
            {linkNameOf(5102, "Kivora help"), "Kivora.hlp"},
            {linkNameOf(5103, "Console KVR manual"), "Kvr.txt"}};
}

// Removes the links in the group that lead to the archiver's files, whatever language named
// them, and the group once it is empty; what else it holds stays and is reported.
void removeProgramGroup(const char* group, std::vector<std::string>& kept) {
    std::vector<std::string> targets;
    for (const GroupEntry& entry : groupEntries()) {
        Path target;
        if (inUtilityFolder(entry.target, target))
            targets.emplace_back(target);
    }
    Path pattern;
    if (!join(pattern, group, "*"))
        return;
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA(pattern, &found);
    std::vector<std::string> names;
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (std::strcmp(found.cFileName, ".") != 0 && std::strcmp(found.cFileName, "..") != 0)
                names.emplace_back(found.cFileName);
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    for (const std::string& name : names) {
        Path item;
        if (!join(item, group, name.c_str()))
            continue;
        const bool ours = std::any_of(targets.begin(), targets.end(), [&](const std::string& t) {
            return pointsAt(item, t.c_str());
        });
        if (!ours || !DeleteFileA(item))
            kept.push_back(item);
    }
    RemoveDirectoryA(group);
}

void programGroup(int csidl, bool on, char* groupPathOut, std::vector<std::string>& kept) {
    Path programs;
    Path group;
    if (!specialFolder(csidl, programs) || !join(group, programs, "Kivora"))
        return;
    if (!on) {
        if (exists(group))
            removeProgramGroup(group, kept);
        return;
    }
    if (groupPathOut)
        std::snprintf(groupPathOut, programGroupPathSize, "%s", group);
    CreateDirectoryA(group, nullptr);
    const char* description = loadString(5113);
    for (const GroupEntry& entry : groupEntries()) {
        Path link;
        Path target;
        const std::string name = entry.linkName + ".lnk";
        if (join(link, group, name.c_str()) && inUtilityFolder(entry.target, target))
            createShortcut(link, target, description);
    }
}

} // namespace

bool createShortcut(const char* linkPath, const char* target, const char* description) {
    IShellLinkA* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&link))))
        return false;
    bool saved = false;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->SetPath(target)) && SUCCEEDED(link->SetDescription(description)) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        wchar_t widePath[MAX_PATH];
        if (MultiByteToWideChar(CP_ACP, 0, linkPath, -1, widePath, MAX_PATH) > 0)
            saved = SUCCEEDED(file->Save(widePath, TRUE));
        file->Release();
    }
    link->Release();
    return saved;
}

void applyShortcuts(const SetupChoices& choices, char* groupPathOut,
                    std::vector<std::string>& kept) {
    if (groupPathOut)
        groupPathOut[0] = 0;
    Path folder;
    if (specialFolder(CSIDL_DESKTOPDIRECTORY, folder))
        archiverLink(folder, choices[desktopLinkChoice] != 0, true, kept);
    if (specialFolder(CSIDL_STARTMENU, folder))
        archiverLink(folder, choices[startMenuLinkChoice] != 0, false, kept);
    programGroup(CSIDL_PROGRAMS, choices[programGroupChoice] != 0, groupPathOut, kept);
    if (windowsNt())
        programGroup(CSIDL_COMMON_PROGRAMS, choices[programGroupChoice] != 0, nullptr, kept);
}

} // namespace uninstall
