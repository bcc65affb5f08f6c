#pragma once

#include <windows.h>

namespace uninstall {

// Control ids of SETUPDLG: the fourteen archive types from firstTypeBox, the six interface
// boxes from firstInterfaceBox.
inline constexpr int firstTypeBox = 5101;
inline constexpr int firstInterfaceBox = 5115;
inline constexpr int shellIntegrationBox = 5118;
inline constexpr int cascadedMenuBox = 5119;
inline constexpr int menuIconsBox = 5120;
inline constexpr int selectAllButton = 5121;
inline constexpr int explanationPanel = 5122;
inline constexpr int contextItemsButton = 5123;

// The setup dialog: OK remembers and applies the choices and writes the uninstall entry;
// confirms itself in silent mode.
INT_PTR CALLBACK setupDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The dialog of the context menu items, remembered for the shell extension to read.
INT_PTR CALLBACK contextItemsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// True when the dialog ended with OK and the choices were applied.
bool showSetupDialog();

} // namespace uninstall
