#pragma once

#include "uninstall/text_key.h"

#include <string>

#include <windows.h>

namespace uninstall {

// A dialog made from a template, destroyed at the end of the test.
class TestDialog {
public:
    TestDialog(HINSTANCE module, const char* templateName, DLGPROC procedure)
        : hwnd_(
              CreateDialogParamA(module, templateName, nullptr, procedure, LPARAM(templateName))) {}
    ~TestDialog() {
        if (hwnd_)
            DestroyWindow(hwnd_);
    }
    TestDialog(const TestDialog&) = delete;
    TestDialog& operator=(const TestDialog&) = delete;

    HWND hwnd() const { return hwnd_; }
    HWND item(int id) const { return GetDlgItem(hwnd_, id); }

private:
    HWND hwnd_;
};

inline std::string textOf(HWND window) {
    char text[1024] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// A translation line of a language file.
inline std::string entry(TextKind kind, const char* context, const char* text,
                         const std::string& translation) {
    return std::string(textKey(kind, context, text).data()) + "=\"" + translation + "\"\r\n";
}

inline const std::string languageFileHead = "; test language\r\n***messages*** test\r\n";

} // namespace uninstall
