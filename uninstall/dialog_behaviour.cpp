/*
 * Gives every dialog the same handling of layout direction, translation and context help, and
 * tells its procedure whether the message is finished with.
 */
#include "uninstall/dialog_behaviour.h"

#include "uninstall/translate_dialog.h"

namespace uninstall {

namespace {

void openHelp(HWND dialog, DWORD helpContext) {
    if (helpContext != noHelpContext)
        WinHelpA(dialog, "kivora.hlp", HELP_CONTEXT, helpContext);
}

} // namespace

bool dialogBehaviour(HWND dialog, UINT message, WPARAM wParam, const char* templateName,
                     DWORD helpContext) {
    switch (message) {
    // Layout and translation return false, so the dialog's own procedure still sees WM_SETFONT and
    // WM_INITDIALOG.
    case WM_SETFONT:
        applyLayoutDirection(dialog);
        return false;
    case WM_INITDIALOG:
        translateDialog(templateName, dialog);
        return false;
    case WM_HELP:
        openHelp(dialog, helpContext);
        return true;
    case WM_COMMAND:
        if (LOWORD(wParam) != helpButton)
            return false;
        openHelp(dialog, helpContext);
        return true;
    default:
        return false;
    }
}

} // namespace uninstall
