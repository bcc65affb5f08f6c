#pragma once

#include <windows.h>

namespace uninstall {

// Help contexts of the dialogs in "kivora.hlp"; none for DONEDLG.
inline constexpr DWORD setupHelpContext = 4288;
inline constexpr DWORD contextItemsHelpContext = 4976;
inline constexpr DWORD noHelpContext = 0;

inline constexpr int helpButton = 9;

// What every dialog of the utility does, called first from its procedure: right-to-left
// layout when it gets its font, translation when it is initialised, the help file at
// helpContext for the "Help" button and F1. True when the message needs nothing more.
bool dialogBehaviour(HWND dialog, UINT message, WPARAM wParam, const char* templateName,
                     DWORD helpContext);

} // namespace uninstall
