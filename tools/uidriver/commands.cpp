/*
 * Implements each uidriver command as a function that takes the target and the words after the
 * command name, and dispatches to it through a table that also bounds its argument count. Nearly
 * every command scans the target's windows afresh and resolves a FORM or FORM.CONTROL path against
 * that scene, so it acts on the windows as they are now. type, click, pick, press and close post
 * messages and return before the program has handled them. wait polls a parsed condition against
 * fresh scans until it holds or its deadline passes. Missing windows and false conditions throw
 * Failure; wrong arguments throw UsageError.
 */
#include "tools/uidriver/commands.h"

#include "tools/uidriver/desktop.h"
#include "tools/uidriver/errors.h"
#include "tools/uidriver/output.h"
#include "tools/uidriver/png_writer.h"
#include "tools/uidriver/process_figures.h"
#include "tools/uidriver/property.h"
#include "tools/uidriver/screenshot.h"
#include "tools/uidriver/text.h"

#include <filesystem>
#include <functional>
#include <optional>

namespace uidriver {
namespace {

using Args = std::vector<std::wstring>;

constexpr ULONGLONG defaultWaitMs = 10000;
// The pause between scans in wait: a 10000 ms wait scans at most about 200 times.
constexpr DWORD pollMs = 50;

std::wstring flag(bool value) {
    return value ? L"1" : L"0";
}

std::wstring inQuotes(std::wstring_view text) {
    return L"\"" + oneLine(text) + L"\"";
}

// Refuses a dotted path before the lookup because the calling command acts on a whole form;
// `command` only names that command in the message.
Window formOnly(const Scene& scene, const std::wstring& name, const wchar_t* command) {
    if (name.find(L'.') != std::wstring::npos)
        throw UsageError(std::wstring(command) + L" takes a form, not a control: " + name);
    return findWindow(scene, name);
}

// Prints one line per form: order, class, design name, visible as 1 or 0, and the caption on one
// line. A form for which unlessGone yields no caption is left out rather than ending the command.
int list(const Target& target, const Args&) {
    const Scene scene = target.scan();
    if (scene.forms.empty())
        throw Failure(L"no forms in " + scene.scope);
    for (const Form& form : scene.forms) {
        const auto caption = unlessGone(form.hwnd, [&] {
            return textOf({form.hwnd, form.designName});
        });
        if (caption)
            printLine(std::to_wstring(form.order) + L"\t" + form.className + L"\t" +
                      form.designName + L"\t" + flag(IsWindowVisible(form.hwnd)) + L"\t" +
                      oneLine(*caption));
    }
    return 0;
}

// Prints one line per control: design name, class, visible, enabled, checked (1 or 0, or - for a
// control that cannot be checked) and text. The control's path is the form name, a dot, then its
// design name.
int controls(const Target& target, const Args& args) {
    const Window form = formOnly(target.scan(), args[0], L"controls");
    for (const Control& control : controlsOf(form.hwnd)) {
        const Window window{control.hwnd, form.name + L"." + control.designName};
        const auto line = unlessGone(control.hwnd, [&] {
            const std::wstring checked = isCheckable(control.hwnd) ? flag(isChecked(window)) : L"-";
            return control.designName + L"\t" + className(control.hwnd) + L"\t" +
                   flag(IsWindowVisible(control.hwnd)) + L"\t" +
                   flag(IsWindowEnabled(control.hwnd)) + L"\t" + checked + L"\t" +
                   oneLine(textOf(window));
        });
        if (line)
            printLine(*line);
    }
    return 0;
}

int get(const Target& target, const Args& args) {
    const Property property = parseProperty(args[1]);
    const std::wstring value = readProperty(findWindow(target.scan(), args[0]), property);
    // An empty items property prints no line at all, so a combo box with no items gives no output.
    if (!(property == Property::Items && value.empty()))
        printLine(value);
    return 0;
}

int set(const Target& target, const Args& args) {
    const Window window = findWindow(target.scan(), args[0]);
    // A hidden or disabled control is refused before its text changes.
    requireOperable(window);
    setText(window, args[1]);
    return 0;
}

// The keys reach the window the operator types into, the edit part of a combo box; "\n" in
// the text is the Enter key.
int type(const Target& target, const Args& args) {
    const Window window = findWindow(target.scan(), args[0]);
    requireOperable(window);
    const std::wstring windowClass = className(window.hwnd);
    HWND typing = window.hwnd;
    if (equalNoCase(windowClass, L"ComboBox")) {
        // The combo box's information is not to be had from another process; its edit part
        // is its child of the class Edit.
        typing = FindWindowExW(window.hwnd, nullptr, L"Edit", nullptr);
        if (typing == nullptr)
            throw Failure(window.name + L" has no edit part to type into");
    } else if (!equalNoCase(windowClass, L"Edit")) {
        throw Failure(window.name + L" (class " + windowClass + L") is no Edit or ComboBox");
    }
    const std::wstring& text = args[1];
    // A backslash followed by n becomes a carriage return, which an edit takes as Enter. A lone
    // backslash, or one at the end, is typed as it is. For example, the text ab\n posts a, then b,
    // then \r.
    for (std::size_t i = 0; i < text.size(); ++i) {
        wchar_t key = text[i];
        if (key == L'\\' && i + 1 < text.size() && text[i + 1] == L'n') {
            key = L'\r';
            ++i;
        }
        // For WM_CHAR, lParam 1 is a repeat count of one.
        postTo({typing, window.name}, WM_CHAR, key, 1);
    }
    return 0;
}

int click(const Target& target, const Args& args) {
    const Window window = findWindow(target.scan(), args[0]);
    const std::wstring windowClass = className(window.hwnd);
    // A group box is also of class Button, so its style is checked to keep it out.
    if (!equalNoCase(windowClass, L"Button") ||
        (GetWindowLongW(window.hwnd, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX)
        throw Failure(window.name + L" (class " + windowClass + L") is not a button");
    requireOperable(window);
    // Posted: a handler that opens a modal box would keep a sent click from returning.
    postTo(window, BM_CLICK, 0, 0);
    return 0;
}

// Returns the quoted items joined by commas, or "none" for an empty list, for error messages.
std::wstring itemList(const Window& combo) {
    std::wstring list;
    for (const std::wstring& item : comboItems(combo))
        list += (list.empty() ? L"" : L", ") + inQuotes(item);
    return list.empty() ? L"none" : list;
}

int pick(const Target& target, const Args& args) {
    const Window combo = findWindow(target.scan(), args[0]);
    if (!equalNoCase(className(combo.hwnd), L"ComboBox"))
        throw Failure(combo.name + L" (class " + className(combo.hwnd) + L") is not a ComboBox");
    requireOperable(combo);

    const std::wstring& choice = args[1];
    // A choice that starts with '=' is always text. Otherwise, a number that parseNumber accepts
    // is an index, and anything it gives as negative is looked up as text. For example, 2 selects
    // index 2, =2 selects the item whose text is 2, and Red selects the item Red.
    LRESULT index = choice.starts_with(L'=') ? -1 : parseNumber(choice);
    if (index < 0) {
        const std::wstring text = choice.starts_with(L'=') ? choice.substr(1) : choice;
        // A start index of -1 searches the whole list from its beginning.
        index = sendTo(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                       reinterpret_cast<LPARAM>(text.c_str()));
        if (index == CB_ERR)
            throw Failure(L"no item " + inQuotes(text) + L" in " + combo.name + L" (items: " +
                          itemList(combo) + L")");
    }
    // An index past the last item makes CB_SETCURSEL return CB_ERR.
    if (sendTo(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0) == CB_ERR)
        throw Failure(L"no item " + std::to_wstring(index) + L" in " + combo.name + L" (items: " +
                      itemList(combo) + L")");
    // CB_SETCURSEL does not notify the parent, so the notification a user's pick would cause is
    // posted to the parent as WM_COMMAND with CBN_SELCHANGE, the control's id and its handle.
    const Window parent{GetParent(combo.hwnd), L"the parent of " + combo.name};
    postTo(parent, WM_COMMAND,
           MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(combo.hwnd)), CBN_SELCHANGE),
           reinterpret_cast<LPARAM>(combo.hwnd));
    return 0;
}

int close(const Target& target, const Args& args) {
    postTo(formOnly(target.scan(), args[0], L"close"), WM_CLOSE, 0, 0);
    return 0;
}

int boxes(const Target& target, const Args&) {
    for (HWND box : target.scan().boxes) {
        // A box whose caption or text cannot be read is left out.
        const std::optional<std::wstring> caption = boxCaption(box);
        const std::optional<std::wstring> text = boxText(box);
        if (caption && text)
            printLine(oneLine(*caption) + L"\t" + oneLine(*text));
    }
    return 0;
}

int press(const Target& target, const Args& args) {
    const Scene scene = target.scan();
    const std::wstring& caption = args[0];
    const HWND box = findBox(scene, caption);
    if (!box)
        throw Failure(L"no message box " + inQuotes(caption) + L" (" + boxCaptions(scene) + L")");

    const std::wstring& wanted = args[1];
    // A numeric BUTTON matches the control id. Anything else is compared, ignoring case, with the
    // label after withoutMnemonic.
    const long long wantedId = parseNumber(wanted);
    std::wstring seen;
    // Walks the box's direct children in order and collects each button's label and id, so the
    // error can list them when none matches.
    for (HWND button = GetWindow(box, GW_CHILD); button; button = GetWindow(button, GW_HWNDNEXT)) {
        if (!equalNoCase(className(button), L"Button"))
            continue;
        const Window window{button, L"button of " + inQuotes(caption)};
        const std::wstring label = withoutMnemonic(textOf(window));
        const int id = GetDlgCtrlID(button);
        if (wantedId >= 0 ? id == wantedId : equalNoCase(label, wanted)) {
            requireOperable(window);
            if (isCheckable(button)) {
                // The check box changes its own state on a click, then tells the dialog.
                postTo(window, BM_CLICK, 0, 0);
                return 0;
            }
            // What the box's dialog procedure gets from a real click, without needing the
            // box to be the active window.
            postTo({box, L"message box " + inQuotes(caption)}, WM_COMMAND,
                   MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(button));
            return 0;
        }
        seen += (seen.empty() ? L"" : L", ") + label + L" (" + std::to_wstring(id) + L")";
    }
    throw Failure(L"message box " + inQuotes(caption) + L" has no button " + wanted +
                  L" (buttons: " + (seen.empty() ? L"none" : seen) + L")");
}

// Whether a wait condition holds, and what was seen instead, for the timeout message.
struct Observation {
    bool met = false;
    std::wstring seen;
};

// Turns the wait words into a check that runs on each fresh scene, and sets description for the
// timeout message. The condition form is chosen by word count: one word for gone, two for box or
// nobox CAPTION, three for PATH PROP VALUE. The property name is parsed here, once, so a bad one
// is a usage error before any polling starts.
std::function<Observation(const Scene&)> parseCondition(const Args& args,
                                                        std::wstring& description) {
    if (args.size() == 1 && args[0] == L"gone") {
        description = L"the windows to be gone";
        return [](const Scene& scene) {
            // Met when the scene has no processes left; otherwise reports the window count and the
            // remaining process ids.
            if (scene.processes.empty())
                return Observation{true, L""};
            std::wstring processes;
            for (DWORD process : scene.processes)
                processes += (processes.empty() ? L"" : L", ") + std::to_wstring(process);
            return Observation{false, std::to_wstring(scene.windows.size()) +
                                          L" windows of running processes " + processes};
        };
    }
    if (args.size() == 2 && (args[0] == L"box" || args[0] == L"nobox")) {
        const bool wantBox = args[0] == L"box";
        const std::wstring caption = args[1];
        description = (wantBox ? L"message box " : L"no message box ") + inQuotes(caption);
        return [wantBox, caption](const Scene& scene) {
            return Observation{(findBox(scene, caption) != nullptr) == wantBox, boxCaptions(scene)};
        };
    }
    if (args.size() == 3) {
        const std::wstring path = args[0];
        const Property property = parseProperty(args[1]);
        const std::wstring expected = args[2];
        description = path + L" " + args[1] + L" = " + inQuotes(expected);
        return [path, property, expected](const Scene& scene) {
            const std::wstring value = readProperty(findWindow(scene, path), property);
            // The value matches either as it is or in its one-line form, so an expected value
            // written with \n can match a text of several lines.
            return Observation{value == expected || oneLine(value) == expected, inQuotes(value)};
        };
    }
    throw UsageError(L"wait needs FORM[.CONTROL] PROP VALUE, box CAPTION, nobox CAPTION or gone");
}

int wait(const Target& target, const Args& allArgs) {
    Args args = allArgs;
    ULONGLONG timeoutMs = defaultWaitMs;
    // --timeout must come first and takes the next word; both are removed before the condition is
    // parsed. The table's limit of five words fits --timeout MS plus a three-word condition.
    if (!args.empty() && args[0] == L"--timeout") {
        const long long value = args.size() > 1 ? parseNumber(args[1]) : -1;
        if (value < 0)
            throw UsageError(L"--timeout needs a number of milliseconds");
        timeoutMs = static_cast<ULONGLONG>(value);
        args.erase(args.begin(), args.begin() + 2);
    }
    std::wstring description;
    const auto condition = parseCondition(args, description);

    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    std::wstring seen;
    for (;;) {
        // A Failure from the scan or the check, such as a window that does not exist yet, counts
        // as not met, and its message becomes what was last seen. Waiting for a form that has yet
        // to open therefore keeps polling.
        try {
            const Observation observation = condition(target.scan());
            if (observation.met)
                return 0;
            seen = observation.seen;
        } catch (const Failure& failure) {
            seen = fromUtf8(failure.what());
        }
        // The deadline is checked only after a scan, so the condition is tried at least once even
        // with --timeout 0.
        if (GetTickCount64() >= deadline)
            throw Failure(L"timed out after " + std::to_wstring(timeoutMs) + L" ms waiting for " +
                          description + L"; last seen: " + seen);
        Sleep(pollMs);
    }
}

int screenshot(const Target& target, const Args& args) {
    RECT area = wholeScreen();
    // With a form, the capture area is its window rectangle in screen pixels. A hidden form is
    // refused because the screen would show whatever lies beneath it.
    if (args.size() == 2) {
        const Window window = findWindow(target.scan(), args[1]);
        if (!IsWindowVisible(window.hwnd))
            throw Failure(window.name + L" is hidden; the screen does not show it");
        if (!GetWindowRect(window.hwnd, &area))
            throw Failure(window.name + L" no longer exists");
    }
    writePng(std::filesystem::path(args[0]), captureScreen(area));
    return 0;
}

// As when the form is uncovered; the program paints it at its next turn.
int repaint(const Target& target, const Args& args) {
    const Window form = formOnly(target.scan(), args[0], L"repaint");
    if (!InvalidateRect(form.hwnd, nullptr, TRUE))
        throw Failure(form.name + L" cannot be repainted (error " +
                      std::to_wstring(GetLastError()) + L")");
    return 0;
}

// The process of the form named, else the one driven process.
DWORD figuresProcess(const Target& target, const Args& args) {
    const Scene scene = target.scan();
    if (!args.empty())
        return processOf(formOnly(scene, args[0], L"figures").hwnd);
    if (scene.processes.empty())
        throw Failure(L"no " + scene.scope);
    // With several driven processes and no form named, there is no one process to choose.
    if (scene.processes.size() > 1)
        throw Failure(std::to_wstring(scene.processes.size()) + L" " + scene.scope +
                      L"; name one with --process or a form");
    return *scene.processes.begin();
}

int figures(const Target& target, const Args& args) {
    const DWORD process = figuresProcess(target, args);
    const std::map<DWORD, std::wstring> names = processNames();
    const auto name = names.find(process);
    // The executable column stays empty when the process is missing from the snapshot. A figure
    // without a value prints "-".
    printLine(L"process\t" + std::to_wstring(process) + L"\t" +
              (name == names.end() ? L"" : name->second));
    for (const ProcessFigure& figure : processFigures(process)) {
        std::wstring line = std::wstring(figure.name) + L"\t" +
                            (figure.value ? std::to_wstring(*figure.value) : L"-");
        if (!figure.note.empty())
            line += L"\t" + figure.note;
        printLine(line);
    }
    return 0;
}

// minArgs and maxArgs bound the words after the command name; arguments is the usage text shown
// when the count falls outside them.
struct Command {
    const wchar_t* name;
    std::size_t minArgs;
    std::size_t maxArgs;
    int (*run)(const Target&, const Args&);
    const wchar_t* arguments;
};

const Command commands[] = {
    {L"list", 0, 0, list, L""},
    {L"controls", 1, 1, controls, L"FORM"},
    {L"get", 2, 2, get, L"FORM[.CONTROL] PROP"},
    {L"set", 2, 2, set, L"FORM.CONTROL TEXT"},
    {L"type", 2, 2, type, L"FORM.CONTROL KEYS"},
    {L"click", 1, 1, click, L"FORM.CONTROL"},
    {L"pick", 2, 2, pick, L"FORM.CONTROL INDEX_OR_TEXT"},
    {L"close", 1, 1, close, L"FORM"},
    {L"repaint", 1, 1, repaint, L"FORM"},
    {L"boxes", 0, 0, boxes, L""},
    {L"press", 2, 2, press, L"CAPTION BUTTON"},
    {L"wait", 1, 5, wait, L"[--timeout MS] CONDITION"},
    {L"screenshot", 1, 2, screenshot, L"FILE.png [FORM]"},
    {L"figures", 0, 1, figures, L"[FORM]"},
};

} // namespace

// Expects words to be non-empty and looks up words[0] in the table. An argument count outside the
// command's bounds throws UsageError with that command's usage line before the command runs.
int runCommand(const Target& target, const std::vector<std::wstring>& words) {
    for (const Command& command : commands) {
        if (words[0] != command.name)
            continue;
        const Args args(words.begin() + 1, words.end());
        if (args.size() < command.minArgs || args.size() > command.maxArgs)
            throw UsageError(L"usage: uidriver " + std::wstring(command.name) + L" " +
                             command.arguments);
        return command.run(target, args);
    }
    throw UsageError(L"unknown command " + words[0]);
}

} // namespace uidriver
