/*
 * Runs the setup dialog and its context-items child dialog. The setup dialog shows the remembered
 * choices as check boxes and enables the two shell-integration sub-options only while shell
 * integration is on. On OK it reads the boxes, remembers them, applies them and writes the
 * uninstall entry. The child dialog reads and writes the context-menu item flags under one
 * per-user key, apart from SetupChoices.
 */
#include "uninstall/setup_dialog.h"

#include "uninstall/apply_setup.h"
#include "uninstall/dialog_behaviour.h"
#include "uninstall/install_folder.h"
#include "uninstall/load_string.h"
#include "uninstall/registry.h"
#include "uninstall/setup_choices.h"
#include "uninstall/uninstall_entry.h"
#include "uninstall/utility_state.h"
#include "uninstall/win32/uninstall_files.h"

#include <string>

#include <richedit.h>

namespace uninstall {

namespace {

struct MenuItem {
    int control;
    const char* valueName;
    DWORD fallback;
};

// Each row ties a check box id to a value under menuItemsKey. fallback applies when nothing is
// stored, so Test and Convert start unchecked.
const MenuItem menuItems[] = {
    {101, "ExtrTo", 1},   {102, "ExtrHere", 1}, {103, "Extr", 1},    {104, "ExtrSep", 1},
    {105, "OpenSFX", 1},  {106, "AddTo", 1},    {107, "AddArc", 1},  {108, "EmailArc", 1},
    {109, "EmailOpt", 1}, {110, "Test", 0},     {111, "Convert", 0},
};

const char menuItemsKey[] = "Setup\\MenuItems";

// Choices 0 to 13 map to boxes 5101 to 5114, and choices 20 to 25 map to 5115 to 5120. Shell
// integration, choice 23, gives 5115 + 3 = 5118, which is shellIntegrationBox. Slots 14 to 19 have
// no box.
int boxOf(int choice) {
    return choice < archiveTypeCount ? firstTypeBox + choice
                                     : firstInterfaceBox + choice - firstInterfaceChoice;
}

template <typename Visit> void forEachBoxChoice(Visit visit) {
    for (int i = 0; i < archiveTypeCount; ++i)
        visit(i);
    for (int i = firstInterfaceChoice; i <= lastInterfaceChoice; ++i)
        visit(i);
}

SetupChoices readBoxes(HWND dialog) {
    SetupChoices choices;
    forEachBoxChoice(
        [&](int i) { choices[i] = IsDlgButtonChecked(dialog, boxOf(i)) == BST_CHECKED; });
    return choices;
}

// The two sub-options follow the shell integration flag in choices, not the box itself, so callers
// pass what the boxes should show.
void setBoxes(HWND dialog, const SetupChoices& choices) {
    forEachBoxChoice(
        [&](int i) { CheckDlgButton(dialog, boxOf(i), choices[i] ? BST_CHECKED : BST_UNCHECKED); });
    const bool shellIntegration = choices[shellIntegrationChoice] != 0;
    EnableWindow(GetDlgItem(dialog, cascadedMenuBox), shellIntegration);
    EnableWindow(GetDlgItem(dialog, menuIconsBox), shellIntegration);
}

void initialise(HWND dialog) {
    setBoxes(dialog, readSetupChoices());
    SetForegroundWindow(dialog);
    SendMessageA(dialog, WM_SETICON, ICON_BIG, LPARAM(programIcon));
    SendMessageA(dialog, WM_SETICON, ICON_SMALL, LPARAM(programIcon));
    SendDlgItemMessageA(dialog, explanationPanel, EM_SETBKGNDCOLOR, 0, GetSysColor(COLOR_BTNFACE));
    // The OK click is posted, not sent, so it is handled after WM_INITDIALOG returns, and the
    // dialog confirms itself with the remembered choices.
    if (silentMode)
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

void confirm(HWND dialog) {
    // Every path the setup writes lies in that folder: none is written rather than a wrong one.
    if (utilityFolder().empty()) {
        MessageBoxA(dialog, "The folder of Kivora cannot be named; nothing was set up.",
                    loadString(5101), MB_ICONERROR);
        EndDialog(dialog, IDCANCEL);
        return;
    }
    const SetupChoices choices = readBoxes(dialog);
    // Choices are remembered before they are applied, so they persist even when applySetup reports
    // problems.
    rememberSetupChoices(choices);
    // applySetup is handed programGroupPath to fill. An empty report means there is nothing to
    // tell the user.
    const std::string report = setupReportText(applySetup(choices, &programGroupPath));
    writeUninstallEntry();
    // A silent setup asks nothing and waits for nobody.
    if (!report.empty() && !silentMode)
        MessageBoxW(dialog, wideFromUtf8(report).c_str(),
                    wideFromUtf8(utf8FromAnsi(loadString(5101))).c_str(), MB_ICONWARNING);
    EndDialog(dialog, IDOK);
}

void initialiseContextItems(HWND dialog) {
    for (const MenuItem& item : menuItems)
        CheckDlgButton(
            dialog, item.control,
            regReadNumber(RegRoot::currentUser, menuItemsKey, item.valueName, item.fallback)
                ? BST_CHECKED
                : BST_UNCHECKED);
}

void rememberContextItems(HWND dialog) {
    for (const MenuItem& item : menuItems)
        regSetNumber(RegRoot::currentUser, menuItemsKey, item.valueName,
                     IsDlgButtonChecked(dialog, item.control) == BST_CHECKED);
}

} // namespace

INT_PTR CALLBACK setupDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    // dialogBehaviour sees each message first; any message it handles never reaches the switch
    // below.
    if (dialogBehaviour(dialog, message, wParam, "SETUPDLG", setupHelpContext))
        return TRUE;
    switch (message) {
    case WM_INITDIALOG:
        initialise(dialog);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case shellIntegrationBox:
            // Rewriting the boxes with their own state changes only which sub-options are enabled.
            setBoxes(dialog, readBoxes(dialog));
            return TRUE;
        case selectAllButton:
            // Only the archive type boxes are checked; the interface boxes keep their state.
            for (int i = 0; i < archiveTypeCount; ++i)
                CheckDlgButton(dialog, firstTypeBox + i, BST_CHECKED);
            return TRUE;
        case contextItemsButton:
            // The child dialog is modal over the setup dialog. Its own OK stores the menu items at
            // once, whether or not setup later ends with OK.
            DialogBoxParamA(resourceModule, "CONTEXTITEMS", dialog, contextItemsDialogProc, 0);
            return TRUE;
        case IDOK:
            confirm(dialog);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        default:
            return FALSE;
        }
    case WM_CLOSE:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK contextItemsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (dialogBehaviour(dialog, message, wParam, "CONTEXTITEMS", contextItemsHelpContext))
        return TRUE;
    switch (message) {
    case WM_INITDIALOG:
        initialiseContextItems(dialog);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            // Items are stored only on OK; Cancel and closing leave the registry untouched.
            rememberContextItems(dialog);
            EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        default:
            return FALSE;
        }
    case WM_CLOSE:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

bool showSetupDialog() {
    // There is no owner window. A failed DialogBoxParamA returns -1, not IDOK, so it counts as not
    // confirmed.
    return DialogBoxParamA(resourceModule, "SETUPDLG", nullptr, setupDialogProc, 0) == IDOK;
}

} // namespace uninstall
