/*
 * Lets a tool read and operate the windows of another running program, so that each failed message
 * names the window it was for. sendTo and postTo are the base. Each send waits at most
 * replyTimeoutMs, and throwUnreachable turns a failed call into a Failure that says whether the
 * window is gone or only silent. textOf, comboItems and isChecked read state through sendTo.
 * setText sends from a detached thread so that it can stop waiting once the program opens a new
 * message box. requireOperable checks the window and all of its parents before an action.
 */
#include "tools/uidriver/window.h"

#include "tools/uidriver/desktop.h"
#include "tools/uidriver/errors.h"
#include "tools/uidriver/text.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

namespace uidriver {
namespace {

constexpr UINT replyTimeoutMs = 5000;

// IsWindow is asked first so that a destroyed window is reported as gone, not as a timeout.
[[noreturn]] void throwUnreachable(const Window& window, DWORD error) {
    if (!IsWindow(window.hwnd))
        throw Failure(window.name + L" no longer exists");
    throw Failure(window.name + L" did not answer within " + std::to_wstring(replyTimeoutMs) +
                  L" ms (error " + std::to_wstring(error) + L")");
}

} // namespace

std::wstring className(HWND hwnd) {
    wchar_t name[256];
    const int length = GetClassNameW(hwnd, name, 256);
    // GetClassNameW gives 0 on failure, which yields an empty string; names longer than 255
    // characters are cut.
    return std::wstring(name, static_cast<std::size_t>(std::max(length, 0)));
}

std::optional<std::wstring> designName(HWND hwnd) {
    const HANDLE value = GetPropW(hwnd, L"DesignName");
    if (!value)
        return std::nullopt;
    wchar_t name[256];
    // The property value is a global atom, not a pointer, and its text is read from the global
    // atom table.
    const UINT length =
        GlobalGetAtomNameW(static_cast<ATOM>(reinterpret_cast<UINT_PTR>(value)), name, 256);
    if (length == 0)
        return std::nullopt;
    return std::wstring(name, length);
}

int creationOrder(HWND hwnd) {
    // The number is stored in the property's handle value itself; a window without the property
    // reads as null, so 0.
    return static_cast<int>(reinterpret_cast<INT_PTR>(GetPropW(hwnd, L"CreationOrder")));
}

LRESULT sendTo(const Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    // SMTO_ABORTIFHUNG makes the call fail at once for a program the system considers hung,
    // instead of waiting the whole timeout.
    if (!SendMessageTimeoutW(window.hwnd, message, wParam, lParam, SMTO_ABORTIFHUNG, replyTimeoutMs,
                             &result))
        throwUnreachable(window, GetLastError());
    return static_cast<LRESULT>(result);
}

void postTo(const Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!PostMessageW(window.hwnd, message, wParam, lParam))
        throwUnreachable(window, GetLastError());
}

std::wstring textOf(const Window& window) {
    const auto length = static_cast<std::size_t>(sendTo(window, WM_GETTEXTLENGTH, 0, 0));
    // The buffer size passed to WM_GETTEXT counts the terminating null, so a 5-character text
    // needs 6.
    std::wstring text(length + 1, L'\0');
    const auto copied = static_cast<std::size_t>(
        sendTo(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
    // The text may change between the two messages: a shorter text copies fewer characters and the
    // spare nulls are cut, and a longer one is cut at the buffer.
    text.resize(std::min(copied, length));
    return text;
}

std::vector<std::wstring> comboItems(const Window& window) {
    const LRESULT count = sendTo(window, CB_GETCOUNT, 0, 0);
    if (count == CB_ERR)
        throw Failure(window.name + L" does not answer as a combo box");
    std::vector<std::wstring> items;
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = sendTo(window, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
        if (length == CB_ERR)
            throw Failure(L"the items of " + window.name + L" changed while being read");
        // One more than the item's length, for the null CB_GETLBTEXT writes after it.
        std::wstring item(static_cast<std::size_t>(length) + 1, L'\0');
        const LRESULT copied = sendTo(window, CB_GETLBTEXT, static_cast<WPARAM>(i),
                                      reinterpret_cast<LPARAM>(item.data()));
        if (copied == CB_ERR)
            throw Failure(L"the items of " + window.name + L" changed while being read");
        item.resize(static_cast<std::size_t>(std::min(copied, length)));
        items.push_back(std::move(item));
    }
    return items;
}

bool isCheckable(HWND hwnd) {
    if (!equalNoCase(className(hwnd), L"Button"))
        return false;
    // BS_TYPEMASK keeps only the button kind and drops the other style bits.
    switch (GetWindowLongW(hwnd, GWL_STYLE) & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return true;
    default:
        return false;
    }
}

bool isChecked(const Window& window) {
    // An indeterminate third state reads as unchecked.
    return sendTo(window, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void setText(const Window& window, const std::wstring& text) {
    struct Pending {
        HWND hwnd;
        std::wstring text;
        BOOL sent = FALSE;
        DWORD_PTR result = 0;
        DWORD error = 0;
        std::atomic<bool> done{false};
    };
    // Only boxes of the process that owns the window count, and boxes already open now are
    // excluded, so only a box opened by this text's handler ends the wait.
    const std::set<DWORD> process{processOf(window.hwnd)};
    const std::vector<HWND> boxesBefore = messageBoxesOf(process);
    // Shared ownership keeps the text and the results alive for the detached thread after setText
    // has returned early.
    const auto pending = std::make_shared<Pending>(window.hwnd, text);
    // The send runs on its own thread because WM_SETTEXT does not reply while a box opened by the
    // change handler waits for the user.
    std::thread([pending] {
        pending->sent = SendMessageTimeoutW(pending->hwnd, WM_SETTEXT, 0,
                                            reinterpret_cast<LPARAM>(pending->text.c_str()),
                                            SMTO_ABORTIFHUNG, replyTimeoutMs, &pending->result);
        pending->error = GetLastError();
        pending->done = true;
    }).detach();

    while (!pending->done) {
        for (HWND box : messageBoxesOf(process))
            if (std::find(boxesBefore.begin(), boxesBefore.end(), box) == boxesBefore.end())
                return;
        Sleep(20);
    }
    if (!pending->sent)
        throwUnreachable(window, pending->error);
    // WM_SETTEXT gives zero when the control did not take the text.
    if (!pending->result)
        throw Failure(window.name + L" refused the text");
}

void requireOperable(const Window& window) {
    if (!IsWindow(window.hwnd))
        throw Failure(window.name + L" no longer exists");
    if (!IsWindowVisible(window.hwnd))
        throw Failure(window.name + L" is hidden");
    if (!IsWindowEnabled(window.hwnd))
        throw Failure(window.name + L" is disabled");
    // Walks up the parent chain, stopping before the desktop window.
    for (HWND parent = GetAncestor(window.hwnd, GA_PARENT); parent && parent != GetDesktopWindow();
         parent = GetAncestor(parent, GA_PARENT))
        if (!IsWindowEnabled(parent)) {
            // The parent is named by its design name when it has one, else by its window class.
            const std::optional<std::wstring> name = designName(parent);
            throw Failure(window.name + L" cannot be used: its parent " +
                          name.value_or(className(parent)) +
                          L" is disabled (is a modal window open?)");
        }
}

} // namespace uidriver
