#include "uninstall/done_dialog.h"

#include "uninstall/dialog_behaviour.h"
#include "uninstall/load_string.h"
#include "uninstall/utility_state.h"
#include "uninstall/web_address.h"

#include <string>

#include <shellapi.h>

namespace uninstall {

namespace {

// Wide, so that a folder the ANSI code page lacks letters of is not read as another one
// ("Kivorā" as "Kivora", where another installation's archiver may lie).
std::wstring currentFolder() {
    std::wstring folder(GetCurrentDirectoryW(0, nullptr), L'\0');
    const DWORD length = GetCurrentDirectoryW(DWORD(folder.size()), folder.data());
    folder.resize(length < folder.size() ? length : 0);
    return folder;
}

void initialise(HWND dialog) {
    SendMessageA(dialog, WM_SETICON, ICON_BIG, LPARAM(programIcon));
    SendMessageA(dialog, WM_SETICON, ICON_SMALL, LPARAM(programIcon));
    SendDlgItemMessageA(dialog, doneThanksText, WM_SETFONT, WPARAM(boldFont), TRUE);
    SetDlgItemTextW(dialog, doneFolderText, currentFolder().c_str());
    if (silentMode)
        EndDialog(dialog, IDOK);
}

// The archiver and its documents are not part of the utility: whether they open is
// theirs and the shell's to show, so these report nothing.
void runArchiver() {
    const std::wstring folder = currentFolder();
    if (folder.empty())
        return;
    std::wstring program = folder + L"\\Kivora.exe";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (CreateProcessW(program.data(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &process)) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
}

// The document's name or address is a text of the utility's or a translation's, in the ANSI
// code page.
void openDocument(HWND dialog, const char* document) {
    const int length = MultiByteToWideChar(CP_ACP, 0, document, -1, nullptr, 0);
    if (length <= 0)
        return;
    std::wstring wideDocument(std::size_t(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, document, -1, wideDocument.data(), length);
    const std::wstring folder = currentFolder();
    ShellExecuteW(dialog, L"open", wideDocument.c_str(), nullptr,
                  folder.empty() ? nullptr : folder.c_str(), SW_SHOWNORMAL);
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
