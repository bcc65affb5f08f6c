/*
 * Implements the platform services on Win32: form windows, the message loop, message boxes, and
 * running calls on the UI thread. The constructor records the creating thread as the UI thread and
 * makes a hidden message-only window. synchronize and post queue PendingCall entries under mutex_
 * and post serveMessage to that window; its procedure calls serveSynchronized on the UI thread to
 * drain the queue. synchronize blocks on changed_ until its entry is marked done, while post
 * returns at once and the queued entry owns the call.
 */
#include "platform/win32/services.h"

#include "platform/application.h"
#include "platform/forms/form.h"
#include "platform/win32/peers.h"
#include "platform/win32/settings_file.h"
#include "platform/win32/text_codec.h"

#include <windows.h>

#include <chrono>
#include <memory>

namespace platform::win32 {

namespace {

constexpr UINT serveMessage = WM_APP + 1;
constexpr wchar_t syncClass[] = L"InsplineSynchronize";

LRESULT CALLBACK syncProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == serveMessage) {
        // The services pointer is stored after the window is created, before any serveMessage can
        // be posted.
        reinterpret_cast<Win32Services*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA))
            ->serveSynchronized();
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Returns null while the form has no FormWindow peer.
HWND hwndOf(Form& form) {
    auto* peer = dynamic_cast<FormWindow*>(form.peer());
    return peer != nullptr ? peer->hwnd() : nullptr;
}

} // namespace

Win32Services::Win32Services() : uiThread_(GetCurrentThreadId()) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &syncProcedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = syncClass;
    RegisterClassExW(&wc);
    HWND hwnd = CreateWindowExW(0, syncClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    syncWindow_ = hwnd;
}

Win32Services::~Win32Services() {
    DestroyWindow(static_cast<HWND>(syncWindow_));
}

void Win32Services::realize(Form& form) {
    // Ownership of the peer moves into the form, so a reference is kept for adopt, which then
    // builds the child windows and timers.
    auto peer = std::make_unique<FormWindow>(form, nextCreationOrder_++);
    FormWindow& window = *peer;
    form.attachPeer(std::move(peer));
    window.adopt(form);
}

void Win32Services::run() {
    MSG msg;
    // GetMessageW returns 0 for WM_QUIT and -1 on error, and both end the loop.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void Win32Services::quit() {
    PostQuitMessage(0);
}

int Win32Services::messageBox(const std::string& text, const std::string& caption, unsigned style) {
    HWND owner = GetActiveWindow();
    // The active window, if any, owns the box, and MB_TASKMODAL disables the thread's top-level
    // windows while it is shown.
    return MessageBoxW(owner, widen(text, charsets::defaultSet).c_str(),
                       widen(caption, charsets::defaultSet).c_str(), style | MB_TASKMODAL);
}

void Win32Services::sleep(unsigned milliseconds) {
    Sleep(milliseconds);
}

void Win32Services::synchronize(const std::function<void()>& call) {
    // On the UI thread the call runs directly, since waiting there would block the very loop that
    // serves it.
    if (GetCurrentThreadId() == uiThread_) {
        call();
        return;
    }
    // The entry lives in this stack frame and only a pointer to it is queued. wait releases the
    // lock while blocking, and the frame stays alive until serveSynchronized sets done.
    PendingCall pending{&call};
    std::unique_lock lock(mutex_);
    pending_.push_back(&pending);
    PostMessageW(static_cast<HWND>(syncWindow_), serveMessage, 0, 0);
    changed_.notify_all();
    changed_.wait(lock, [&] { return pending.done; });
}

void Win32Services::post(std::function<void()> call) {
    auto queued = std::make_unique<PendingCall>();
    // call points at the entry's own owned member; serveSynchronized uses that self-reference to
    // tell posted entries, which it deletes, from synchronized ones, which it marks done.
    queued->owned = std::move(call);
    queued->call = &queued->owned;
    const std::lock_guard lock(mutex_);
    pending_.push_back(queued.release());
    PostMessageW(static_cast<HWND>(syncWindow_), serveMessage, 0, 0);
    changed_.notify_all();
}

// The lock is dropped while each call runs, so calls may queue more work and other threads may add
// entries; the loop continues until the queue is empty. notify_all wakes synchronize callers
// waiting on done, and wakes serveUntil.
void Win32Services::serveSynchronized() {
    std::unique_lock lock(mutex_);
    while (!pending_.empty()) {
        PendingCall* next = pending_.front();
        pending_.pop_front();
        lock.unlock();
        runHandler(*next->call);
        lock.lock();
        if (next->call == &next->owned) {
            delete next;
        } else {
            next->done = true;
        }
        changed_.notify_all();
    }
}

// Each round drains the queue, checks done, then waits up to 10 ms or until an entry is queued, so
// done is checked at least every 10 ms.
void Win32Services::serveUntil(const std::function<bool()>& done) {
    while (true) {
        serveSynchronized();
        if (done()) {
            return;
        }
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::milliseconds(10), [&] { return !pending_.empty(); });
    }
}

void Win32Services::sendMessage(Form& form, unsigned message, std::uintptr_t wParam,
                                std::intptr_t lParam) {
    // With a window, the message goes through the window procedure, where only messages in the
    // WM_USER range reach userMessage. Without a window, the form receives every message directly.
    if (HWND hwnd = hwndOf(form)) {
        SendMessageW(hwnd, message, wParam, lParam);
    } else {
        form.userMessage(message, wParam, lParam);
    }
}

std::unique_ptr<SettingsFile> Win32Services::openSettingsFile(const std::string& path) {
    return std::make_unique<Win32SettingsFile>(path);
}

} // namespace platform::win32
