/*
 * Translates a dialog and rescales it in one pass. The scale factors come from the translation of
 * an empty dialog text under the template name. The dialog is resized around its scaled client
 * area. Each child's text is then translated, and its rectangle is taken relative to the client
 * area, scaled and set.
 */
#include "uninstall/translate_dialog.h"

#include "uninstall/scale_factors.h"
#include "uninstall/utility_state.h"

#include <array>

namespace uninstall {

namespace {

// Caps the walk over child windows, so a sibling chain that never returns to the first child still
// stops.
constexpr int maxChildren = 512;
using TextBuffer = std::array<char, 1024>;

void translateWindowText(HWND window, const char* templateName) {
    TextBuffer text;
    if (GetWindowTextA(window, text.data(), int(text.size())) <= 0)
        return;
    languageResources.translateText(text.data(), int(text.size()), text.data(), templateName,
                                    TextKind::dialog);
    SetWindowTextA(window, text.data());
}

bool isDropDownCombo(HWND window) {
    std::array<char, 32> className;
    if (GetClassNameA(window, className.data(), int(className.size())) == 0)
        return false;
    // The low two style bits select simple, drop-down or drop-down list; only the last two keep
    // their list outside the edit area.
    return lstrcmpiA(className.data(), "COMBOBOX") == 0 &&
           (GetWindowLongA(window, GWL_STYLE) & 3) != CBS_SIMPLE;
}

} // namespace

void translateDialog(const char* templateName, HWND dialog) {
    std::array<char, 512> factorsText;
    languageResources.translateText(factorsText.data(), int(factorsText.size()), "", templateName,
                                    TextKind::dialog);
    const ScaleFactors factors = scaleFactorsOf(factorsText.data());

    RECT window;
    RECT client;
    GetWindowRect(dialog, &window);
    GetClientRect(dialog, &client);
    // The frame sizes come from the window and client rectangles: a 300-pixel-wide window with a
    // 294-pixel client gives frameX = 7, and half of it, 3, serves as the left border below.
    const int frameX = window.right - window.left + 1 - client.right;
    int frameY = window.bottom - window.top + 1 - client.bottom;
    if (factors.scaling())
        SetWindowPos(dialog, nullptr, 0, 0, scaled(client.right, factors.x) + frameX,
                     scaled(client.bottom, factors.y) + frameY,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    translateWindowText(dialog, templateName);
    // What is left of frameY serves as the distance from the window's top to its client area, so
    // child offsets below land in client coordinates; SWP_NOMOVE above kept window.left and
    // window.top valid.
    frameY -= GetSystemMetrics(SM_CYDLGFRAME);

    const HWND first = GetWindow(dialog, GW_CHILD);
    HWND child = first;
    for (int n = 0; child && n < maxChildren; ++n) {
        translateWindowText(child, templateName);
        if (factors.scaling()) {
            RECT r;
            GetWindowRect(child, &r);
            const int left = scaled(r.left - window.left - frameX / 2, factors.x);
            const int top = scaled(r.top - window.top - frameY, factors.y);
            const int width = scaled(r.right - r.left + 1, factors.x);
            int height = scaled(r.bottom - r.top + 1, factors.y);
            if (isDropDownCombo(child)) {
                RECT list{};
                SendMessageA(child, CB_GETDROPPEDCONTROLRECT, 0, LPARAM(&list));
                // A combo box's window height includes its dropped list, so the scaled list height
                // is added to the scaled box height.
                height += scaled(list.bottom - list.top + 1, factors.y);
            }
            SetWindowPos(child, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        }
        child = GetWindow(child, GW_HWNDNEXT);
        if (child == first)
            break;
    }
}

void applyLayoutDirection(HWND window) {
    if (languageResources.rightToLeft())
        SetWindowLongA(window, GWL_EXSTYLE, GetWindowLongA(window, GWL_EXSTYLE) | WS_EX_LAYOUTRTL);
}

} // namespace uninstall
