#pragma once

#include "platform/forms/control.h"
#include "platform/forms/form.h"
#include "platform/forms/timer.h"
#include "platform/win32/scoped_win.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace platform::win32 {

class FormWindow;

// Every window of ours carries its design name as a global atom in this property, so that
// tools outside the process find forms and controls by the names the program uses.
inline constexpr wchar_t designNameProperty[] = L"DesignName";
inline constexpr wchar_t creationOrderProperty[] = L"CreationOrder";

// Runs an event handler under the application's error guard.
void runHandler(const std::function<void()>& handler);
void tagWindow(HWND hwnd, const std::string& designName);
void untagWindow(HWND hwnd);
HFONT createFont(const Font& font);
COLORREF colorRef(Color color);

class ControlWindow : public ControlPeer {
public:
    ControlWindow(FormWindow& form, Control& control, int id);
    ~ControlWindow() override;
    void changed(Property what) override;

    HWND hwnd() const { return hwnd_; }
    Control& control() { return control_; }
    // A notification from the window (WM_COMMAND).
    void command(WORD code);
    // Colours for WM_CTLCOLORSTATIC and friends.
    HBRUSH colors(HDC dc);
    // Re-applies visibility and enabled state inherited from containers.
    void refreshState();
    void place();
    Color backgroundColor() const;

private:
    void refreshContents();
    void prepareTyping();
    void applyText();
    void applyFont();
    void applyItems();
    void applySelection();
    void applyReadOnly();

    FormWindow& form_;
    Control& control_;
    HWND hwnd_ = nullptr;
    // Where the operator types, for an edit or a combo box.
    HWND typing_ = nullptr;
    ScopedGdiObj<HFONT> font_;
    ScopedGdiObj<HBRUSH> brush_;
    bool updating_ = false;
};

class TimerWindow : public TimerPeer {
public:
    TimerWindow(FormWindow& form, Timer& timer, UINT_PTR id);
    ~TimerWindow() override;
    void changed() override;
    // WM_TIMER: runs one tick for every whole interval passed on the monotonic clock.
    void elapsed(UINT_PTR id);

private:
    void restart();
    FormWindow& form_;
    Timer& timer_;
    UINT_PTR id_;
    std::uint64_t start_ = 0;
    std::uint64_t ticksRun_ = 0;
    bool running_ = false;
};

class FormWindow : public ControlPeer {
public:
    FormWindow(Form& form, int creationOrder);
    ~FormWindow() override;
    void changed(Property what) override;

    HWND hwnd() const { return hwnd_; }
    Form& form() { return form_; }
    void adopt(Control& control);
    ControlWindow* windowOf(HWND hwnd);
    // Absolute position of a control inside the form's client area.
    POINT originOf(const Control& control) const;
    void refreshDescendants(Container& container);
    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void paint();
    void applyBounds();
    void stackContainers(Container& container);

    Form& form_;
    HWND hwnd_ = nullptr;
    ScopedGdiObj<HFONT> font_;
    int nextId_ = 100;
    UINT_PTR nextTimerId_ = 1;
    std::map<HWND, ControlWindow*> children_;
};

} // namespace platform::win32
