/*
 * Gives each Form a top-level Win32 window and keeps that window in step with the form. The
 * FormWindow constructor creates the window, registering its class on first use, and tags it with
 * the form's design name and creation order. adopt then walks the form's control tree, making a
 * ControlWindow for each control and a TimerWindow for each timer. Changes to the model arrive
 * through changed and are pushed to the window. Window messages come in through the static
 * procedure, which finds the FormWindow stored in GWLP_USERDATA and passes them to handle. Handler
 * code runs through runHandler, under the application's error guard when an application exists.
 */
#include "platform/application.h"
#include "platform/win32/gdi_canvas.h"
#include "platform/win32/peers.h"
#include "platform/win32/text_codec.h"

#include <vector>

namespace platform::win32 {

namespace {

// Registers a class only once per name: if the class already exists in this module, that
// registration is kept, so forms with the same class name share one procedure, icon and cursor. A
// failed RegisterClassExW is not checked here; the later CreateWindowExW fails instead and the
// constructor throws.
void registerFormClass(const std::wstring& name) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(GetModuleHandleW(nullptr), name.c_str(), &existing)) {
        return;
    }
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &FormWindow::procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    // An icon resource named MAINICON in the executable is used when there is one; otherwise a
    // system icon is loaded by numeric id.
    wc.hIcon = LoadIconW(GetModuleHandleW(nullptr), L"MAINICON");
    if (wc.hIcon == nullptr) {
        wc.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));
    }
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    wc.lpszClassName = name.c_str();
    RegisterClassExW(&wc);
}

} // namespace

// With no application object the handler runs without a guard, and anything it throws reaches the
// caller, such as the window procedure.
void runHandler(const std::function<void()>& handler) {
    if (Application* app = application()) {
        app->guard(handler);
    } else {
        handler();
    }
}

// Each char becomes one wchar_t with no code-page conversion. The atom value itself is stored as
// the property's HANDLE; global atoms outlive the window, so untagWindow must delete it.
void tagWindow(HWND hwnd, const std::string& designName) {
    const std::wstring name(designName.begin(), designName.end());
    const ATOM atom = GlobalAddAtomW(name.c_str());
    SetPropW(hwnd, designNameProperty, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(atom)));
}

void untagWindow(HWND hwnd) {
    // RemovePropW returns the stored value, which is the atom; zero means the window had no tag,
    // so nothing is deleted and a second call does nothing.
    const auto atom =
        static_cast<ATOM>(reinterpret_cast<UINT_PTR>(RemovePropW(hwnd, designNameProperty)));
    if (atom != 0) {
        GlobalDeleteAtom(atom);
    }
}

// The btnFace marker maps to the current system button-face colour. Any other colour keeps only
// its low 24 bits, so 0x12345678 becomes 0x345678, read by GDI in COLORREF byte order.
COLORREF colorRef(Color color) {
    if (color == colors::btnFace) {
        return GetSysColor(COLOR_BTNFACE);
    }
    return static_cast<COLORREF>(color & 0xFFFFFF);
}

// The height is negated so GDI matches the character height rather than the cell height: a Font
// height of 12 asks for 12-pixel characters. The face is cut to LF_FACESIZE-1 characters to leave
// room for the terminator. The caller owns the returned font.
HFONT createFont(const Font& font) {
    const std::wstring face = widen(font.name, font.charset);
    return CreateFontW(-font.height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, font.italic, FALSE,
                       FALSE, static_cast<DWORD>(font.charset), OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                       face.substr(0, LF_FACESIZE - 1).c_str());
}

FormWindow::FormWindow(Form& form, int creationOrder) : form_(form) {
    const std::wstring className(form.className().begin(), form.className().end());
    registerFormClass(className);
    const Bounds& b = form.bounds();
    // this is passed as the creation parameter so that procedure can store it. hwnd_ is assigned
    // only after CreateWindowExW returns, so messages sent during creation go to DefWindowProcW. A
    // width or height of zero or less lets the system pick the size.
    hwnd_ = CreateWindowExW(
        0, className.c_str(), widen(form.caption(), form.font().charset).c_str(),
        (form.borderless() ? WS_POPUP : WS_OVERLAPPEDWINDOW) | WS_CLIPCHILDREN, b.left, b.top,
        b.width > 0 ? b.width : CW_USEDEFAULT, b.height > 0 ? b.height : CW_USEDEFAULT, nullptr,
        nullptr, GetModuleHandleW(nullptr), this);
    if (hwnd_ == nullptr) {
        throw Exception("Cannot create window " + form.name());
    }
    tagWindow(hwnd_, form.name());
    // The creation order is stored as a plain integer in the property, not as a pointer.
    SetPropW(hwnd_, creationOrderProperty,
             reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(creationOrder)));
    // font_ keeps the font alive for as long as the window uses it, because WM_SETFONT does not
    // take ownership. FALSE skips a redraw of the window, which is not shown yet.
    font_.reset(createFont(form.font()));
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    RECT client;
    GetClientRect(hwnd_, &client);
    // The client size is reported back so the form's model matches what remains after the frame
    // and caption.
    form.clientSizeFromPeer(client.right, client.bottom);
}

FormWindow::~FormWindow() {
    if (hwnd_ != nullptr) {
        untagWindow(hwnd_);
        RemovePropW(hwnd_, creationOrderProperty);
        // GWLP_USERDATA is cleared before DestroyWindow, so the messages sent during destruction
        // find no FormWindow and go to DefWindowProcW.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
}

// Called with the form itself. It creates a peer for every control below the form, parents before
// children, with ids counting up from 100. Only in the top-level call, after every control has its
// window, are containers stacked and timers attached, with timer ids counting up from 1.
void FormWindow::adopt(Control& control) {
    if (&control != &form_) {
        auto peer = std::make_unique<ControlWindow>(*this, control, nextId_++);
        // The map is keyed by the child's HWND because WM_COMMAND and WM_CTLCOLOR messages carry
        // that HWND in lParam.
        children_[peer->hwnd()] = peer.get();
        control.attachPeer(std::move(peer));
    }
    if (auto* container = dynamic_cast<Container*>(&control)) {
        for (Control* child : container->children()) {
            adopt(*child);
        }
    }
    if (&control == &form_) {
        stackContainers(form_);
        for (Timer* timer : form_.timers()) {
            timer->attachPeer(std::make_unique<TimerWindow>(*this, *timer, nextTimerId_++));
        }
    }
}

// Group boxes and panels are siblings of what they hold; they go beneath it, outer ones
// lowest.
void FormWindow::stackContainers(Container& container) {
    // Inner containers are stacked first. Each SetWindowPos with HWND_BOTTOM puts a window below
    // all others, so a window sent later ends up lower. Example: a panel P holding a group box G:
    // G goes to the bottom while P is processed, then P goes to the bottom at form level and ends
    // beneath G.
    for (Control* child : container.children()) {
        if (auto* inner = dynamic_cast<Container*>(child)) {
            stackContainers(*inner);
        }
    }
    for (Control* child : container.children()) {
        // Containers that have no peer yet are skipped.
        if (dynamic_cast<Container*>(child) != nullptr && child->peer() != nullptr) {
            SetWindowPos(static_cast<ControlWindow*>(child->peer())->hwnd(), HWND_BOTTOM, 0, 0, 0,
                         0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }
}

// Returns null for any HWND that adopt did not create, including an lParam of zero.
ControlWindow* FormWindow::windowOf(HWND hwnd) {
    auto it = children_.find(hwnd);
    return it == children_.end() ? nullptr : it->second;
}

// Containers are siblings of what they hold, so a control's window position is its own offset plus
// the offsets of its enclosing containers, up to but not including the form. Example: a button at
// (5,5) in a panel at (10,20) lands at (15,25).
POINT FormWindow::originOf(const Control& control) const {
    POINT p{control.bounds().left, control.bounds().top};
    for (const Container* c = control.parent(); c != nullptr && c != &form_; c = c->parent()) {
        p.x += c->bounds().left;
        p.y += c->bounds().top;
    }
    return p;
}

// Visits the whole subtree. A control without a ControlWindow peer is skipped, but its children
// are still visited. Each peer re-reads its inherited state before it is placed.
void FormWindow::refreshDescendants(Container& container) {
    for (Control* child : container.children()) {
        if (auto* peer = dynamic_cast<ControlWindow*>(child->peer())) {
            peer->refreshState();
            peer->place();
        }
        if (auto* inner = dynamic_cast<Container*>(child)) {
            refreshDescendants(*inner);
        }
    }
}

void FormWindow::applyBounds() {
    // A maximized form ignores its bounds and is re-maximized only while visible, so a hidden
    // maximized form stays hidden.
    if (form_.windowState() == WindowState::Maximized) {
        if (form_.visible()) {
            ShowWindow(hwnd_, SW_SHOWMAXIMIZED);
        }
        return;
    }
    const Bounds& b = form_.bounds();
    // A width or height of zero or less leaves the window where it is.
    if (b.width > 0 && b.height > 0) {
        SetWindowPos(hwnd_, nullptr, b.left, b.top, b.width, b.height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void FormWindow::changed(Property what) {
    switch (what) {
    case Property::Caption:
        SetWindowTextW(hwnd_, widen(form_.caption(), form_.font().charset).c_str());
        break;
    case Property::Visible:
        if (form_.visible()) {
            if (form_.windowState() == WindowState::Maximized) {
                ShowWindow(hwnd_, SW_SHOWMAXIMIZED);
                // The first show of a process may be overridden by how it was started.
                if (!IsZoomed(hwnd_)) {
                    ShowWindow(hwnd_, SW_SHOWMAXIMIZED);
                }
            } else {
                ShowWindow(hwnd_, SW_SHOW);
            }
            SetForegroundWindow(hwnd_);
        } else {
            ShowWindow(hwnd_, SW_HIDE);
        }
        break;
    case Property::Enabled:
        EnableWindow(hwnd_, form_.enabled());
        break;
    case Property::Bounds:
        applyBounds();
        break;
    case Property::Font: {
        // The new font is sent before font_ is replaced, so the window never refers to a font that
        // has already been deleted; the old font is released by the move.
        ScopedGdiObj<HFONT> font(createFont(form_.font()));
        SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
        font_ = std::move(font);
        break;
    }
    case Property::Color:
        // Invalidation with erase makes WM_ERASEBKGND repaint the background in the new colour.
        InvalidateRect(hwnd_, nullptr, TRUE);
        break;
    case Property::ZOrder:
        SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        SetForegroundWindow(hwnd_);
        break;
    // Other properties have no effect on the form window.
    default:
        break;
    }
}

// Errors thrown by the form's painting are captured and rethrown inside runHandler once EndPaint
// has run. An error that is not an Exception becomes an Exception with an empty message.
void FormWindow::paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    GdiCanvas canvas(dc);
    // The handler's error box must not come up inside BeginPaint/EndPaint.
    std::function<void()> report;
    try {
        form_.paint(canvas);
    } catch (const Exception& error) {
        // The lambda holds a copy of the error so that it outlives the catch block.
        report = [error] { throw error; };
    } catch (...) {
        report = [] { throw Exception(""); };
    }
    EndPaint(hwnd_, &ps);
    if (report) {
        runHandler(report);
    }
}

LRESULT CALLBACK FormWindow::procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The FormWindow pointer is stored at WM_NCCREATE, early in creation, so later messages can
    // find it. A null pointer, or a null hwnd_ during creation, sends the message to default
    // handling.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self == nullptr || self->hwnd_ == nullptr) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return self->handle(message, wParam, lParam);
}

LRESULT FormWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // WM_CLOSE is reported as handled so the default does not destroy the window; whether the
    // window closes is up to form_.close.
    case WM_CLOSE:
        runHandler([this] { form_.close(); });
        return 0;
    case WM_ACTIVATE:
        // Only activation reaches the form; deactivation is ignored.
        if (LOWORD(wParam) != WA_INACTIVE) {
            runHandler([this] { form_.activated(); });
        }
        break;
    case WM_SIZE:
        // The model's client size is updated, and the message still goes on to DefWindowProcW.
        form_.clientSizeFromPeer(LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_ERASEBKGND: {
        RECT r;
        GetClientRect(hwnd_, &r);
        // A fresh brush in the form's colour is created for each erase and deleted on return.
        // Returning 1 tells Windows the background is erased.
        const ScopedGdiObj<HBRUSH> brush(CreateSolidBrush(colorRef(form_.color())));
        FillRect(reinterpret_cast<HDC>(wParam), &r, brush.get());
        return 1;
    }
    case WM_PAINT:
        paint();
        return 0;
    case WM_COMMAND:
        // A notification from one of this form's children goes to that child's peer with the
        // notification code; anything else falls through to default handling.
        if (ControlWindow* child = windowOf(reinterpret_cast<HWND>(lParam))) {
            child->command(HIWORD(wParam));
            return 0;
        }
        break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
        if (ControlWindow* child = windowOf(reinterpret_cast<HWND>(lParam))) {
            // If the peer returns no brush, the default colours apply.
            if (HBRUSH brush = child->colors(reinterpret_cast<HDC>(wParam))) {
                return reinterpret_cast<LRESULT>(brush);
            }
        }
        break;
    case WM_TIMER:
        // Every timer peer receives the id from wParam and decides from it whether the tick is its
        // own.
        for (Timer* timer : form_.timers()) {
            if (auto* peer = dynamic_cast<TimerWindow*>(timer->peer())) {
                peer->elapsed(static_cast<UINT_PTR>(wParam));
            }
        }
        return 0;
    default:
        // Private messages from WM_USER up to, but not including, 0x8000 go to the form's
        // userMessage under the guard and count as handled.
        if (message >= WM_USER && message < 0x8000) {
            runHandler([&] { form_.userMessage(message, wParam, lParam); });
            return 0;
        }
        break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

} // namespace platform::win32
