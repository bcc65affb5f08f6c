#pragma once

#include "tools/uidriver/errors.h"

#include <optional>
#include <string>
#include <vector>

#include <windows.h>

namespace uidriver {

// A window of a driven program with the name it was asked for by ("bookForm.Button1"), so
// that a failure says which one it was about.
struct Window {
    HWND hwnd = nullptr;
    std::wstring name;
};

// Empty when the window is gone.
std::wstring className(HWND hwnd);

// The design name carried in the window's "DesignName" property, if it has one.
std::optional<std::wstring> designName(HWND hwnd);

// The 1-based creation index of a form, 0 when the window carries none.
int creationOrder(HWND hwnd);

// The calls below reach into the other process with a reply timeout; a window that has
// vanished or a program that stopped answering is a Failure naming the window.
LRESULT sendTo(const Window& window, UINT message, WPARAM wParam, LPARAM lParam);
void postTo(const Window& window, UINT message, WPARAM wParam, LPARAM lParam);

std::wstring textOf(const Window& window);
std::vector<std::wstring> comboItems(const Window& window);

// Check boxes and radio buttons; push buttons and group boxes have no check state.
bool isCheckable(HWND hwnd);
bool isChecked(const Window& window);

// WM_SETTEXT, which runs the program's change handler before it replies. When that handler
// opens a message box the reply waits for the user, so a new box of the program counts as
// done.
void setText(const Window& window, const std::wstring& text);

// Refuses, naming the reason, what a user could not operate: a hidden window, or one
// disabled itself or through a parent (a form is disabled while a modal box is up).
void requireOperable(const Window& window);

// Runs a read of a window; nullopt when the window vanished meanwhile, as windows of a
// running program do. Any other failure passes on.
template <typename Read> auto unlessGone(HWND hwnd, Read read) -> std::optional<decltype(read())> {
    try {
        return read();
    } catch (const Failure&) {
        if (IsWindow(hwnd))
            throw;
        return std::nullopt;
    }
}

} // namespace uidriver
