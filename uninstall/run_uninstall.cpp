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

void showMessage(const std::string& utf8Text, UINT icon) {
    MessageBoxW(nullptr, wideFromUtf8(utf8Text).c_str(),
                wideFromUtf8(utf8FromAnsi(loadString(5104))).c_str(), icon | MB_SETFOREGROUND);
}

std::string formatted(const char* ansiFormat, const std::string& utf8Argument) {
    const std::string format = utf8FromAnsi(ansiFormat);
    std::string text(format.size() * (utf8Argument.size() + 1) + 1, '\0');
    formatText(text.data(), int(text.size()), format.c_str(), utf8Argument.c_str());
    text.resize(std::strlen(text.c_str()));
    return text;
}

void appendSection(std::string& text, const char* heading, const std::vector<std::string>& lines) {
    if (lines.empty())
        return;
    text += text.empty() ? "" : "\n\n";
    text += heading;
    for (const std::string& line : lines)
        text += "\n" + line;
}

// What the user has to know at the end: what the integration left of other programs', the
// restart, files nobody could remove, list entries that pointed outside the folder or could
// not be named, and folders that still hold files of their own.
void reportLeftovers(const SetupReport& integration, const DeletionReport& report) {
    std::string text = setupReportText(integration);
    if (report.restartNeeded)
        text += (text.empty() ? "" : "\n\n") + utf8FromAnsi(loadString(5114));
    for (const std::string& file : report.leftFiles)
        text += (text.empty() ? "" : "\n") + formatted(loadString(5106), file);
    appendSection(text,
                  "These entries of Uninstall.lst lie outside the folder of Kivora and were not "
                  "deleted:",
                  report.skippedEntries);
    appendSection(text,
                  "These entries of Uninstall.lst are too long for Windows to name and were not "
                  "deleted:",
                  report.unnamedEntries);
    appendSection(text, "These folders hold files that Uninstall.lst does not name and stay:",
                  report.leftFolders);
    if (text.empty())
        return;
    const bool problems = text != utf8FromAnsi(loadString(5114));
    showMessage(text, problems ? MB_ICONWARNING : MB_ICONINFORMATION);
}

} // namespace

SetupReport removeIntegration() {
    const SetupReport report = removeSetup();
    regDeleteTree(RegRoot::localMachine, uninstallEntryKey);
    regDeleteTree(RegRoot::localMachine, appPathKey);
    // The backup of a type that could not be given back is all that is left of its owner.
    std::vector<std::string> backups;
    for (const std::string& type : report.typesNotGivenBack)
        backups.push_back("Setup\\" + type);
    regDeleteTreeKeeping(RegRoot::currentUser, "\\Software\\Kivora", backups);
    return report;
}

void runUninstall() {
    const std::wstring& utility = utilityPath();
    const std::size_t slash = utility.find_last_of(L'\\');
    if (slash == std::wstring::npos) {
        showMessage("The folder of Kivora cannot be named; nothing was uninstalled.", MB_ICONERROR);
        return;
    }
    std::wstring folder = utility.substr(0, slash);
    if (folder.size() == 2 && folder[1] == L':')
        folder += L'\\';
    // Only for the archiver's documents and help; every path below is full.
    SetCurrentDirectoryW(folder.c_str());
    const std::string folderText = utf8FromWide(folder);
    const std::string base = folderText.back() == '\\' ? folderText : folderText + "\\";

    if (!confirmed())
        return;
    const std::string listPath = base + listName;
    std::FILE* list = _wfopen(systemPath(listPath).c_str(), L"rb");
    if (!list) {
        showMessage(formatted(loadString(5108), listName), MB_ICONERROR);
        return;
    }
    // The help viewer's index files exist only once the help has been opened.
    std::vector<std::string> entries = {"kivora.gid", "kivora.fts"};
    for (const std::string& entry : readUninstallList(list))
        entries.push_back(utf8FromAnsi(entry));
    std::fclose(list);

    const SetupReport integration = removeIntegration();
    extResource.unload();
    Win32UninstallFiles files(base);
    const DeletionReport report =
        runDeletionPasses(entries, base, utf8FromWide(utility.substr(slash + 1)), files);
    files.deleteFile(listPath);
    reportLeftovers(integration, report);

    // Without its clean-up the utility and its folder stay: the user has to know.
    if (!startCleanUp(utf8FromWide(utility), folderText))
        showWarning();
}

} // namespace uninstall
