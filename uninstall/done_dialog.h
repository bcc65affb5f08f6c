#pragma once

#include <windows.h>

namespace uninstall {

// Control ids of DONEDLG.
inline constexpr int doneFolderText = 5101;
inline constexpr int doneRunButton = 5102;
inline constexpr int doneHelpButton = 5103;
inline constexpr int doneLicenseButton = 5104;
inline constexpr int doneHomePageButton = 5106;
inline constexpr int doneThanksText = 5107;

// The closing dialog of the setup, from the resource module; closes itself in silent mode.
void showDoneDialog(HWND owner);

INT_PTR CALLBACK doneDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace uninstall
