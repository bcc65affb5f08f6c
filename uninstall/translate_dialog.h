#pragma once

#include <windows.h>

namespace uninstall {

// Translates a dialog's caption and control texts with the template name as context, and
// rescales it and its controls by the template's scale factors. Called when the dialog is
// initialised, before it sets texts of its own.
void translateDialog(const char* templateName, HWND dialog);

// Lays the window out from right to left when the language is written that way.
void applyLayoutDirection(HWND window);

} // namespace uninstall
