#include "uninstall/shortcuts.h"

#include "uninstall/install_folder.h"
#include "uninstall/load_string.h"
#include "uninstall/utility_state.h"
#include "uninstall/windows_version.h"

#include <cstdio>
#include <cstring>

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

void archiverLink(const char* folder, bool on, bool keepExisting) {
    Path link;
    Path target;
    if (!join(link, folder, "Kivora.lnk") || !inUtilityFolder("Kivora.exe", target))
        return;
    if (!on)
        DeleteFileA(link);
    else if (!keepExisting || !exists(link))
        createShortcut(link, target, loadString(5113));
}

void deleteFolderTree(const char* folder) {
    // The shell's operation takes a list ending with an empty name.
    char from[MAX_PATH + 2] = {};
    std::strcpy(from, folder);
    SHFILEOPSTRUCTA operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from;
    operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
    SHFileOperationA(&operation);
}

void programGroup(int csidl, bool on, char* groupPathOut) {
    Path programs;
    Path group;
    if (!specialFolder(csidl, programs) || !join(group, programs, "Kivora"))
        return;
    if (!on) {
        if (exists(group))
            deleteFolderTree(group);
        return;
    }
    if (groupPathOut)
        std::snprintf(groupPathOut, programGroupPathSize, "%s", group);
    CreateDirectoryA(group, nullptr);
    const char* description = loadString(5113);
    const struct {
        const char* linkName;
        const char* target;
    } links[] = {
        {"Kivora", "Kivora.exe"},
        {loadString(5102), "Kivora.hlp"},
        {loadString(5103), "Kvr.txt"},
    };
    for (const auto& item : links) {
        Path link;
        Path target;
        char name[MAX_PATH];
        std::snprintf(name, sizeof name, "%s.lnk", item.linkName);
        if (join(link, group, name) && inUtilityFolder(item.target, target))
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

void applyShortcuts(const SetupChoices& choices, char* groupPathOut) {
    if (groupPathOut)
        groupPathOut[0] = 0;
    Path folder;
    if (specialFolder(CSIDL_DESKTOPDIRECTORY, folder))
        archiverLink(folder, choices[desktopLinkChoice] != 0, true);
    if (specialFolder(CSIDL_STARTMENU, folder))
        archiverLink(folder, choices[startMenuLinkChoice] != 0, false);
    programGroup(CSIDL_PROGRAMS, choices[programGroupChoice] != 0, groupPathOut);
    if (windowsNt())
        programGroup(CSIDL_COMMON_PROGRAMS, choices[programGroupChoice] != 0, nullptr);
}

} // namespace uninstall
