#include "uninstall/run_uninstall.h"

#include "uninstall/apply_setup.h"
#include "uninstall/clean_up.h"
#include "uninstall/deletion_passes.h"
#include "uninstall/load_string.h"
#include "uninstall/registry.h"
#include "uninstall/text_format.h"
#include "uninstall/uninstall_entry.h"
#include "uninstall/uninstall_list.h"
#include "uninstall/utility_state.h"
#include "uninstall/warning.h"
#include "uninstall/win32/uninstall_files.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <windows.h>

namespace uninstall {

namespace {

const char listName[] = "Uninstall.lst";

bool confirmed() {
    return silentMode || MessageBoxA(nullptr, loadString(5107), loadString(5104),
                                     MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND) == IDYES;
}

// The help viewer's index files exist only once the help has been opened.
void deleteHelpFiles() {
    for (const char* name : {"kivora.gid", "kivora.fts"}) {
        SetFileAttributesA(name, FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(name);
    }
}

// What the user has to know at the end: the restart, files nobody could remove, and list
// entries that pointed outside the folder.
void reportLeftovers(const DeletionReport& report) {
    std::string text;
    if (report.restartNeeded)
        text = loadString(5114);
    for (const std::string& file : report.leftFiles) {
        char line[MAX_PATH + 512];
        formatText(line, sizeof line, loadString(5106), file.c_str());
        text += (text.empty() ? "" : "\n") + std::string(line);
    }
    if (!report.skippedEntries.empty()) {
        text += text.empty() ? "" : "\n\n";
        text += "These entries of Uninstall.lst lie outside the folder of Kivora and were not "
                "deleted:";
        for (const std::string& entry : report.skippedEntries)
            text += "\n" + entry;
    }
    if (text.empty())
        return;
    const bool problems = !report.leftFiles.empty() || !report.skippedEntries.empty();
    MessageBoxA(nullptr, text.c_str(), loadString(5104),
                (problems ? MB_ICONWARNING : MB_ICONINFORMATION) | MB_SETFOREGROUND);
}

} // namespace

void removeIntegration() {
    applySetup(SetupChoices{}, nullptr);
    notifyAssociationsChanged();
    for (const char* key : {"Kivora", "Kivora.ZIP", "Kivora.REV", ".rev"})
        regDeleteTree(RegRoot::classes, key);
    regDeleteTree(RegRoot::localMachine, uninstallEntryKey);
    regDeleteTree(RegRoot::localMachine, appPathKey);
    regDeleteTree(RegRoot::currentUser, "\\Software\\Kivora");
}

void runUninstall() {
    const char* utility = utilityPath();
    const char* slash = std::strrchr(utility, '\\');
    if (!slash)
        return;
    char folder[MAX_PATH];
    const std::size_t folderLength = std::size_t(slash - utility);
    std::memcpy(folder, utility, folderLength);
    folder[folderLength] = 0;
    const bool root = folderLength == 2 && folder[1] == ':';
    if (root)
        std::strcat(folder, "\\");
    SetCurrentDirectoryA(folder);
    const std::string base = root ? std::string(folder) : std::string(folder) + "\\";

    if (!confirmed())
        return;
    const std::string listPath = base + listName;
    std::FILE* list = std::fopen(listPath.c_str(), "rb");
    if (!list) {
        char text[MAX_PATH + 512];
        formatText(text, sizeof text, loadString(5108), listName);
        MessageBoxA(nullptr, text, loadString(5104), MB_ICONERROR | MB_SETFOREGROUND);
        return;
    }
    const std::vector<std::string> entries = readUninstallList(list);

    removeIntegration();
    extResource.unload();
    deleteHelpFiles();
    Win32UninstallFiles files;
    const DeletionReport report = runDeletionPasses(entries, base, slash + 1, files);
    std::fclose(list);
    DeleteFileA(listPath.c_str());
    reportLeftovers(report);

    // Without its clean-up the utility and its folder stay: the user has to know.
    if (!startCleanUp(folder))
        showWarning();
}

} // namespace uninstall
