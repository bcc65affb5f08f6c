#include "uninstall/done_dialog.h"

#include "uninstall/dialog_behaviour.h"
#include "uninstall/load_string.h"
#include "uninstall/utility_state.h"
#include "uninstall/web_address.h"

#include <array>
#include <cstring>

#include <shellapi.h>

namespace uninstall {

namespace {

using PathBuffer = std::array<char, MAX_PATH>;

PathBuffer currentFolder() {
    PathBuffer folder{};
    const DWORD length = GetCurrentDirectoryA(DWORD(folder.size()), folder.data());
    if (length == 0 || length >= folder.size())
        folder[0] = 0;
    return folder;
}

void initialise(HWND dialog) {
    SendMessageA(dialog, WM_SETICON, ICON_BIG, LPARAM(programIcon));
    SendMessageA(dialog, WM_SETICON, ICON_SMALL, LPARAM(programIcon));
    SendDlgItemMessageA(dialog, doneThanksText, WM_SETFONT, WPARAM(boldFont), TRUE);
    SetDlgItemTextA(dialog, doneFolderText, currentFolder().data());
    if (silentMode)
        EndDialog(dialog, IDOK);
}

// The archiver and its documents are not part of the utility: whether they open is
// theirs and the shell's to show, so these report nothing.
void runArchiver() {
    const PathBuffer folder = currentFolder();
    std::array<char, MAX_PATH + 16> program{};
    std::strcpy(program.data(), folder.data());
    std::strcat(program.data(), "\\Kivora.exe");
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (CreateProcessA(program.data(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &process)) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
}

void openDocument(HWND dialog, const char* document) {
    ShellExecuteA(dialog, "open", document, nullptr, currentFolder().data(), SW_SHOWNORMAL);
}

// A translation that is no web address (a program's path, say) opens nothing.
void openHomePage(HWND dialog) {
    const char* address = loadString(5112);
    if (isWebAddress(address))
        openDocument(dialog, address);
}

} // namespace

INT_PTR CALLBACK doneDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (dialogBehaviour(dialog, message, wParam, "DONEDLG", noHelpContext))
        return TRUE;
    switch (message) {
    case WM_INITDIALOG:
        initialise(dialog);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case doneRunButton:
            runArchiver();
            return TRUE;
        case doneHelpButton:
            WinHelpA(dialog, "kivora.hlp", HELP_FINDER, 0);
            return TRUE;
        case doneLicenseButton:
            openDocument(dialog, "license.txt");
            return TRUE;
        case doneHomePageButton:
            openHomePage(dialog);
            return TRUE;
        case IDOK:
        case IDCANCEL:
            EndDialog(dialog, LOWORD(wParam));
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

void showDoneDialog(HWND owner) {
    DialogBoxParamA(resourceModule, "DONEDLG", owner, doneDialogProc, 0);
}

} // namespace uninstall
