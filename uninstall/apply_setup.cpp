/*
 * Writes or removes the archiver's integration into Windows. applySetup and removeSetup both run
 * apply, which differs by its removing flag and its choices. The steps run in a fixed order: the
 * App Paths entry, the shell extensions, the per-extension associations, ".rev", the archiver's
 * own file types, one shell notification, and then the shortcuts. What could not be done is
 * collected in a SetupReport, which setupReportText turns into a message.
 */
#include "uninstall/apply_setup.h"

#include "uninstall/associate_extension.h"
#include "uninstall/install_folder.h"
#include "uninstall/load_string.h"
#include "uninstall/registry.h"
#include "uninstall/shell_extension.h"
#include "uninstall/shortcuts.h"
#include "uninstall/windows_version.h"

#include <cstdio>
#include <string>

#include <shlobj.h>

namespace uninstall {

namespace {

// Registers a file type: the description as its default value, and an open command that quotes the
// program and "%1" so that a path with spaces arrives as one argument. The icon is written only
// when none is set, so an icon already there stays.
void fileType(const char* type, const char* description, const std::wstring& program, int icon) {
    char key[64];
    regSetText(RegRoot::classes, type, nullptr, description);
    std::snprintf(key, sizeof key, "%s\\shell\\open\\command", type);
    regSetText(RegRoot::classes, key, nullptr, L"\"" + program + L"\" \"%1\"");
    std::snprintf(key, sizeof key, "%s\\DefaultIcon", type);
    std::wstring current;
    regReadText(RegRoot::classes, key, nullptr, current);
    if (current.empty())
        regSetText(RegRoot::classes, key, nullptr, program + L"," + std::to_wstring(icon));
}

} // namespace

void notifyAssociationsChanged() {
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}

namespace {

SetupReport apply(const SetupChoices& choices, std::wstring* groupPathOut, bool removing) {
    SetupReport report;
    const std::wstring program = inUtilityFolder("Kivora.exe");
    if (!removing) {
        // Lets Windows find the program by its file name, with "Path" adding the utility folder;
        // removal leaves these values untouched here.
        regSetText(RegRoot::localMachine, appPathKey, nullptr, program);
        regSetText(RegRoot::localMachine, appPathKey, "Path", utilityFolder());
    }

    const bool shellIntegration = choices[shellIntegrationChoice] != 0;
    registerShellExtension(shellIntegration, shellExtensionClassId, "kvrext.dll", RegView::normal);
    // When running under 64-bit emulation, the 64-bit extension is also registered in the 64-bit
    // registry view, with the same on/off choice.
    if (runsUnder64BitEmulation())
        registerShellExtension(shellIntegration, shellExtension64ClassId, "kvrext64.dll",
                               RegView::wide64);

    // Index i selects both a choice and a null-terminated list of extensions; each extension that
    // could not be given back goes into the report.
    for (int i = 0; i < archiveTypeCount; ++i)
        for (const char* const* ext = extensionsOf(i); *ext; ++ext)
            if (!associateExtension(*ext, choices[i] != 0, shellIntegration, i == zipType,
                                    i == kvrType))
                report.typesNotGivenBack.push_back(*ext);
    if (!associateRecoveryVolumes(!removing))
        report.typesNotGivenBack.push_back(".rev");

    // On removal the three type keys are deleted with their subkeys; on setup they are written
    // again. "Kivora.REV" uses icon index 1 and the other two use index 0.
    if (removing) {
        for (const char* key : {"Kivora", "Kivora.ZIP", "Kivora.REV"})
            regDeleteTree(RegRoot::classes, key);
    } else {
        fileType("Kivora", loadString(5109), program, 0);
        fileType("Kivora.ZIP", loadString(5110), program, 0);
        fileType("Kivora.REV", loadString(5111), program, 1);
    }
    // Sent once, after every association change, so that the shell picks up the new types and
    // icons.
    notifyAssociationsChanged();

    // Shortcuts come last and fill the report's two remaining lists.
    applyShortcuts(choices, groupPathOut, report.itemsKept, report.linksNotMade);
    return report;
}

} // namespace

SetupReport applySetup(const SetupChoices& choices, std::wstring* groupPathOut) {
    return apply(choices, groupPathOut, false);
}

SetupReport removeSetup() {
    return apply(SetupChoices{}, nullptr, true);
}

std::string setupReportText(const SetupReport& report) {
    std::string text;
    if (!report.typesNotGivenBack.empty()) {
        text = "These file types could not be given back to the programs that had them before "
               "Kivora; choose their programs again:";
        for (const std::string& type : report.typesNotGivenBack)
            text += "\n" + type;
    }
    if (!report.itemsKept.empty()) {
        // A blank line separates sections only when an earlier section has written something.
        text += text.empty() ? "" : "\n\n";
        text += "These items were not made by the setup of Kivora and stay:";
        for (const std::string& item : report.itemsKept)
            text += "\n" + item;
    }
    if (!report.linksNotMade.empty()) {
        text += text.empty() ? "" : "\n\n";
        text += "These shortcuts could not be made:";
        for (const std::string& link : report.linksNotMade)
            text += "\n" + link;
    }
    return text;
}

} // namespace uninstall
