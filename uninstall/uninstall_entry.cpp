/*
 * Writes the utility's entry under the local-machine root: the display name from string 5101, the
 * quoted utility path as the uninstall command and with " /s" appended as the quiet command, the
 * icon and folder from the utility's own path, and NoModify and NoRepair set to 1 so Windows
 * offers neither.
 */
#include "uninstall/uninstall_entry.h"

#include "uninstall/install_folder.h"
#include "uninstall/load_string.h"
#include "uninstall/registry.h"
#include "uninstall/utility_state.h"

namespace uninstall {

void writeUninstallEntry() {
    const RegRoot root = RegRoot::localMachine;
    regSetText(root, uninstallEntryKey, "DisplayName", loadString(5101));
    // Quoted, so that a folder with blanks cannot make Windows start another program.
    const std::wstring quoted = L"\"" + utilityPath() + L"\"";
    regSetText(root, uninstallEntryKey, "UninstallString", quoted);
    regSetText(root, uninstallEntryKey, "QuietUninstallString", quoted + L" /s");
    regSetText(root, uninstallEntryKey, "DisplayIcon", utilityPath());
    regSetText(root, uninstallEntryKey, "InstallLocation", utilityFolder());
    regSetNumber(root, uninstallEntryKey, "NoModify", 1);
    regSetNumber(root, uninstallEntryKey, "NoRepair", 1);
}

} // namespace uninstall
