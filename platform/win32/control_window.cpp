/*
 * Builds and drives the native child window behind each control of a form. The constructor picks a
 * window class and style from the control's kind, creates the window, subclasses group boxes and
 * typing windows, then pushes font, text, items, read-only state, check state, place and
 * visibility into it. Afterwards changed() turns each property change into window updates, while
 * command() turns window notifications back into control events through runHandler.
 */
#include "platform/application.h"
#include "platform/forms/image.h"
#include "platform/win32/gdi_canvas.h"
#include "platform/win32/peers.h"
#include "platform/win32/surface_paint.h"
#include "platform/win32/text_codec.h"

namespace platform::win32 {

namespace {

constexpr wchar_t imageClass[] = L"InsplineImage";
constexpr wchar_t panelClass[] = L"InsplinePanel";
constexpr wchar_t drawnClass[] = L"InsplineDrawn";

// GWLP_USERDATA holds the ControlWindow from just after creation until the destructor clears it;
// outside that span self is null and WM_PAINT goes to the default procedure.
LRESULT CALLBACK surfaceProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<ControlWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self != nullptr && message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        Control& c = self->control();
        if (c.kind() == ControlKind::Gauge) {
            paintGauge(dc, r, static_cast<Gauge&>(c), self->backgroundColor());
        } else if (c.kind() == ControlKind::Chart) {
            paintChart(dc, r, static_cast<Chart&>(c), self->backgroundColor());
        } else if (c.kind() == ControlKind::Image) {
            const Bitmap& picture = static_cast<Image&>(c).picture();
            const ScopedGdiObj<HBRUSH> brush(CreateSolidBrush(colorRef(self->backgroundColor())));
            FillRect(dc, &r, brush.get());
            if (!picture.empty()) {
                // With stretch the picture's area is the whole client rectangle; otherwise it
                // keeps its own size at the top left, and the rest of the window shows the
                // background fill.
                const Bounds area = static_cast<Image&>(c).stretch()
                                        ? Bounds{0, 0, r.right, r.bottom}
                                        : Bounds{0, 0, picture.width(), picture.height()};
                GdiCanvas(dc).draw(picture, area);
            }
        } else {
            // Panels and every kind without painting of its own get the background colour and a
            // raised inner edge.
            const ScopedGdiObj<HBRUSH> brush(CreateSolidBrush(colorRef(self->backgroundColor())));
            FillRect(dc, &r, brush.get());
            DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    // Erasing is reported as done without drawing, since each WM_PAINT above fills the whole
    // client area itself.
    if (message == WM_ERASEBKGND) {
        return 1;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

constexpr wchar_t groupProcedureProperty[] = L"InsplineGroupProcedure";

// A group box paints its frame and caption only; as the container of its controls it must
// also fill what lies inside, which the form, clipping its children, leaves alone.
LRESULT CALLBACK groupProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The constructor stores the button's own procedure under this property before swapping in
    // this one; every message, handled here or not, still goes on to it.
    const auto previous = reinterpret_cast<WNDPROC>(GetPropW(hwnd, groupProcedureProperty));
    auto* self = reinterpret_cast<ControlWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self != nullptr && message == WM_ERASEBKGND) {
        RECT r;
        GetClientRect(hwnd, &r);
        const ScopedGdiObj<HBRUSH> brush(CreateSolidBrush(colorRef(self->backgroundColor())));
        FillRect(reinterpret_cast<HDC>(wParam), &r, brush.get());
        return 1;
    }
    // WM_NCDESTROY is the last message a window gets, so the original procedure and the property
    // are restored here, and the message still reaches the original for its own cleanup.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        RemovePropW(hwnd, groupProcedureProperty);
    }
    return CallWindowProcW(previous, hwnd, message, wParam, lParam);
}

constexpr wchar_t keyProcedureProperty[] = L"InsplineKeyProcedure";
constexpr wchar_t keyOwnerProperty[] = L"InsplineKeyOwner";

// The window the operator types into: an edit, or the edit part of a combo box. Its character
// keys go to the control's key event before the window handles them.
LRESULT CALLBACK keyProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto previous = reinterpret_cast<WNDPROC>(GetPropW(hwnd, keyProcedureProperty));
    auto* self = reinterpret_cast<ControlWindow*>(GetPropW(hwnd, keyOwnerProperty));
    // Only characters below 0x80 reach keyPress, one byte each; the message then goes on
    // unchanged, so the window still handles the character after the handler has run.
    if (self != nullptr && message == WM_CHAR && wParam < 0x80) {
        const char key = static_cast<char>(wParam);
        Control& c = self->control();
        runHandler([&] {
            // prepareTyping installs this procedure only for edits and combo boxes, so a control
            // that is not an Edit here is a ComboBox.
            if (c.kind() == ControlKind::Edit) {
                static_cast<Edit&>(c).keyPress(key);
            } else {
                static_cast<ComboBox&>(c).keyPress(key);
            }
        });
    }
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        RemovePropW(hwnd, keyProcedureProperty);
        RemovePropW(hwnd, keyOwnerProperty);
    }
    return CallWindowProcW(previous, hwnd, message, wParam, lParam);
}

// The static flag limits registration to the first ControlWindow built in the process.
void registerSurfaceClasses() {
    static bool done = false;
    if (done) {
        return;
    }
    for (const wchar_t* name : {imageClass, panelClass, drawnClass}) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &surfaceProcedure;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
        wc.lpszClassName = name;
        RegisterClassExW(&wc);
    }
    done = true;
}

// How a kind of control maps onto a window: its class, the style bits added to WS_CHILD and
// WS_CLIPSIBLINGS, and its extended style.
struct WindowKind {
    const wchar_t* className;
    DWORD style;
    DWORD exStyle;
};

WindowKind kindOf(ControlKind kind) {
    switch (kind) {
    case ControlKind::Label:
        return {L"STATIC", SS_LEFTNOWORDWRAP | SS_NOTIFY, 0};
    case ControlKind::Button:
        return {L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0};
    case ControlKind::CheckBox:
        return {L"BUTTON", BS_CHECKBOX | WS_TABSTOP, 0};
    case ControlKind::RadioButton:
        return {L"BUTTON", BS_RADIOBUTTON | WS_TABSTOP, 0};
    case ControlKind::GroupBox:
        return {L"BUTTON", BS_GROUPBOX, 0};
    case ControlKind::Edit:
        return {L"EDIT", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE};
    case ControlKind::ComboBox:
        return {L"COMBOBOX", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 0};
    case ControlKind::Image:
        return {imageClass, 0, 0};
    case ControlKind::Gauge:
    case ControlKind::Chart:
        return {drawnClass, 0, 0};
    default:
        return {panelClass, 0, 0};
    }
}

std::wstring windowText(HWND hwnd) {
    const int n = GetWindowTextLengthW(hwnd);
    // The buffer has room for the terminating zero; cutting it to what GetWindowTextW copied keeps
    // the text exact even if it got shorter between the two calls.
    std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
    const int got = GetWindowTextW(hwnd, text.data(), n + 1);
    text.resize(static_cast<std::size_t>(got));
    return text;
}

// A drop-down list needs room below the edit part for its items.
constexpr int comboListHeight = 200;

} // namespace

ControlWindow::ControlWindow(FormWindow& form, Control& control, int id)
    : form_(form), control_(control) {
    registerSurfaceClasses();
    const WindowKind kind = kindOf(control.kind());
    // The window starts at zero size; place() gives it position and size once the font is set.
    hwnd_ =
        CreateWindowExW(kind.exStyle, kind.className, L"", WS_CHILD | WS_CLIPSIBLINGS | kind.style,
                        0, 0, 0, 0, form.hwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                        GetModuleHandleW(nullptr), nullptr);
    if (hwnd_ == nullptr) {
        throw Exception("Cannot create control " + control.name());
    }
    // self must be reachable before the group box is subclassed, since groupProcedure looks it up
    // on every message.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    if (control.kind() == ControlKind::GroupBox) {
        // The button's procedure is saved under the property before the swap, so groupProcedure
        // finds it from the first message it gets.
        SetPropW(hwnd_, groupProcedureProperty,
                 reinterpret_cast<HANDLE>(GetWindowLongPtrW(hwnd_, GWLP_WNDPROC)));
        SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&groupProcedure));
    }
    tagWindow(hwnd_, control.name());
    prepareTyping();
    // The font comes before place(), which measures an unsized label's caption with font_, and
    // before the text and items so they show in it.
    applyFont();
    applyText();
    applyItems();
    applyReadOnly();
    if (auto* check = dynamic_cast<CheckControl*>(&control)) {
        SendMessageW(hwnd_, BM_SETCHECK, check->checked() ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    place();
    refreshState();
}

// The key owner property is dropped so the typing window no longer reaches this object, and
// GWLP_USERDATA is cleared before DestroyWindow so messages sent while the window goes away find
// no self.
ControlWindow::~ControlWindow() {
    if (hwnd_ != nullptr) {
        untagWindow(hwnd_);
        if (typing_ != nullptr) {
            RemovePropW(typing_, keyOwnerProperty);
        }
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
}

void ControlWindow::prepareTyping() {
    HWND typing = nullptr;
    bool upperCase = false;
    if (auto* edit = dynamic_cast<Edit*>(&control_)) {
        typing = hwnd_;
        upperCase = edit->upperCase();
    } else if (auto* combo = dynamic_cast<ComboBox*>(&control_)) {
        // A combo box's typing window is the edit inside it, which GetComboBoxInfo gives; if that
        // call fails the combo box gets no key events.
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        if (GetComboBoxInfo(hwnd_, &info)) {
            typing = info.hwndItem;
        }
        upperCase = combo->upperCase();
    }
    if (typing == nullptr) {
        return;
    }
    typing_ = typing;
    if (upperCase) {
        SetWindowLongW(typing, GWL_STYLE, GetWindowLongW(typing, GWL_STYLE) | ES_UPPERCASE);
    }
    // Owner and previous procedure are stored before the procedure is swapped, so keyProcedure has
    // both from its first message.
    SetPropW(typing, keyOwnerProperty, reinterpret_cast<HANDLE>(this));
    SetPropW(typing, keyProcedureProperty,
             reinterpret_cast<HANDLE>(GetWindowLongPtrW(typing, GWLP_WNDPROC)));
    SetWindowLongPtrW(typing, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&keyProcedure));
}

void ControlWindow::place() {
    const POINT at = form_.originOf(control_);
    Bounds b = control_.bounds();
    // An unsized label with an empty caption gets width 0 and the font's height; otherwise it gets
    // the extent of its caption in font_.
    if (control_.kind() == ControlKind::Label && (b.width == 0 || b.height == 0)) {
        // A label without a size fits its caption, as an auto-sized label does.
        const std::wstring text = widen(control_.caption(), control_.font().charset);
        SIZE extent{0, control_.font().height};
        if (!text.empty()) {
            const ScopedGetDc dc(hwnd_);
            const ScopedSelectObject fontSelected(dc.get(), font_.get());
            GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &extent);
        }
        b.width = extent.cx;
        b.height = extent.cy;
    }
    // A combo box window includes its drop-down list, so bounds 21 pixels tall become a window 221
    // pixels tall.
    if (control_.kind() == ControlKind::ComboBox) {
        b.height += comboListHeight;
    }
    SetWindowPos(hwnd_, nullptr, at.x, at.y, b.width, b.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The form's own visibility and enabled state belong to its top-level window; inside it a
// control shows only while it and every container it sits in do.
void ControlWindow::refreshState() {
    bool enabled = true;
    bool visible = true;
    // For example, a visible edit inside a hidden group box ends up hidden, and a disabled
    // container disables everything in it.
    for (const Control* c = &control_; c != nullptr && c != &form_.form(); c = c->parent()) {
        enabled = enabled && c->enabled();
        visible = visible && c->visible();
    }
    EnableWindow(hwnd_, enabled);
    ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE);
}

void ControlWindow::applyText() {
    // updating_ makes command() ignore the change notification that setting the text raises, so
    // the program's own change does not come back as if the operator had typed it.
    updating_ = true;
    SetWindowTextW(hwnd_, widen(control_.caption(), control_.font().charset).c_str());
    updating_ = false;
}

void ControlWindow::applyFont() {
    // The window lets go of the old font before it is deleted.
    ScopedGdiObj<HFONT> font(createFont(control_.font()));
    // WM_SETFONT does not hand the font to the window, so font_ keeps it alive for as long as the
    // window uses it.
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    font_ = std::move(font);
}

void ControlWindow::applyItems() {
    auto* combo = dynamic_cast<ComboBox*>(&control_);
    if (combo == nullptr) {
        return;
    }
    // The list is rebuilt from scratch, then the selection and finally the text are set; updating_
    // keeps the notifications this raises out of command().
    updating_ = true;
    SendMessageW(hwnd_, CB_RESETCONTENT, 0, 0);
    for (const std::string& item : combo->items()) {
        SendMessageW(hwnd_, CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(widen(item, combo->font().charset).c_str()));
    }
    SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(combo->itemIndex()), 0);
    SetWindowTextW(hwnd_, widen(combo->text(), combo->font().charset).c_str());
    updating_ = false;
}

void ControlWindow::applySelection() {
    auto* edit = dynamic_cast<Edit*>(&control_);
    if (edit == nullptr) {
        return;
    }
    // The caret is counted in bytes of the text; the window counts UTF-16 units.
    const std::string before = edit->text().substr(0, static_cast<std::size_t>(edit->selStart()));
    // For example, in a double-byte code page two characters of two bytes each and selStart 4 put
    // the caret at unit 2; equal start and end give a caret with no selection.
    const auto at = static_cast<LPARAM>(widen(before, edit->font().charset).size());
    SendMessageW(hwnd_, EM_SETSEL, static_cast<WPARAM>(at), at);
}

// A control of its own window cannot show the form's picture through it; a transparent one
// takes the colour of the container it sits on.
Color ControlWindow::backgroundColor() const {
    // The walk stops at the first control that is not transparent, or at the top one, whose colour
    // is used even if it is transparent.
    const Control* c = &control_;
    while (c->transparent() && c->parent() != nullptr) {
        c = c->parent();
    }
    return c->color();
}

// What a container holds follows its place and its state.
void ControlWindow::refreshContents() {
    if (auto* container = dynamic_cast<Container*>(&control_)) {
        form_.refreshDescendants(*container);
    }
}

// Labels are placed again after a caption or font change because their size may follow the
// caption.
void ControlWindow::changed(Property what) {
    switch (what) {
    case Property::Caption:
        applyText();
        if (control_.kind() == ControlKind::Label) {
            place();
        }
        break;
    case Property::Visible:
    case Property::Enabled:
        refreshState();
        refreshContents();
        break;
    case Property::Checked:
        if (auto* check = dynamic_cast<CheckControl*>(&control_)) {
            SendMessageW(hwnd_, BM_SETCHECK, check->checked() ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        break;
    case Property::Items:
    case Property::ItemIndex:
        applyItems();
        break;
    case Property::Bounds:
        place();
        refreshContents();
        break;
    case Property::Font:
        applyFont();
        applyText();
        applyItems();
        if (control_.kind() == ControlKind::Label) {
            place();
        }
        break;
    case Property::Color:
    case Property::Picture:
    case Property::Progress:
    case Property::Series:
        // Dropping brush_ makes colors() build a new brush in the new colour; the whole window is
        // then repainted with erasing.
        brush_.reset();
        InvalidateRect(hwnd_, nullptr, TRUE);
        break;
    case Property::Selection:
        applySelection();
        break;
    case Property::ZOrder:
        SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        break;
    case Property::ReadOnly:
        applyReadOnly();
        break;
    }
}

void ControlWindow::applyReadOnly() {
    if (auto* edit = dynamic_cast<Edit*>(&control_)) {
        SendMessageW(hwnd_, EM_SETREADONLY, edit->readOnly() ? TRUE : FALSE, 0);
    }
}

// The text colour comes from the font; edits and combo boxes get no brush, the rest get one in
// backgroundColor(), kept in brush_ until a colour change resets it.
HBRUSH ControlWindow::colors(HDC dc) {
    SetTextColor(dc, colorRef(control_.font().color));
    if (control_.kind() == ControlKind::Edit || control_.kind() == ControlKind::ComboBox) {
        return nullptr;
    }
    const COLORREF background = colorRef(backgroundColor());
    SetBkColor(dc, background);
    if (!brush_) {
        brush_.reset(CreateSolidBrush(background));
    }
    return brush_.get();
}

void ControlWindow::command(WORD code) {
    // Notifications raised while applyText or applyItems write to the window are dropped, so only
    // the operator's own actions reach the control.
    if (updating_) {
        return;
    }
    switch (control_.kind()) {
    case ControlKind::Button:
        if (code == BN_CLICKED) {
            runHandler([this] { static_cast<Button&>(control_).click(); });
        }
        break;
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
        if (code == BN_CLICKED) {
            runHandler([this] { static_cast<CheckControl&>(control_).click(); });
        }
        break;
    case ControlKind::Edit:
        if (code == EN_CHANGE) {
            // The text is read from the window and narrowed with the control's character set
            // before the handler runs.
            const std::wstring text = windowText(hwnd_);
            runHandler([&] {
                static_cast<Edit&>(control_).textFromPeer(narrow(text, control_.font().charset));
            });
        }
        break;
    case ControlKind::ComboBox: {
        auto& combo = static_cast<ComboBox&>(control_);
        if (code == CBN_SELCHANGE) {
            const auto index = static_cast<int>(SendMessageW(hwnd_, CB_GETCURSEL, 0, 0));
            runHandler([&] { combo.selectFromPeer(index); });
        } else if (code == CBN_EDITCHANGE) {
            const std::wstring text = windowText(hwnd_);
            runHandler([&] { combo.textFromPeer(narrow(text, combo.font().charset)); });
        }
        break;
    }
    default:
        break;
    }
}

} // namespace platform::win32
