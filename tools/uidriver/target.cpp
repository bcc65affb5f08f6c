/*
 * Finds the windows of the driven programs and resolves names to them. Target::scan chooses the
 * processes: those whose executable matches the configured name, or those owning a top-level
 * window with a design name. It then collects their top-level windows, forms and visible
 * dialog-class boxes into a Scene. findWindow, findBox and boxCaptions work from that Scene, while
 * controlsOf, boxCaption and boxText query live windows, so their results reflect the moment of
 * the call.
 */
#include "tools/uidriver/target.h"

#include "tools/uidriver/desktop.h"
#include "tools/uidriver/errors.h"
#include "tools/uidriver/text.h"

#include <algorithm>
#include <optional>

namespace uidriver {
namespace {

std::wstring formNames(const Scene& scene) {
    std::wstring names;
    for (const Form& form : scene.forms)
        names += (names.empty() ? L"" : L", ") + form.designName;
    return names.empty() ? L"none" : names;
}

const Form& findForm(const Scene& scene, std::wstring_view name) {
    // Design names are searched first, and class names only if no design name matched. A name
    // found in two processes is an error, while repeats within one process keep the first match,
    // which is the earliest created since forms are sorted that way.
    for (const auto matches : {&Form::designName, &Form::className}) {
        const Form* found = nullptr;
        for (const Form& form : scene.forms) {
            if (!equalNoCase(form.*matches, name))
                continue;
            if (found && found->process != form.process)
                throw Failure(L"form " + std::wstring(name) + L" exists in processes " +
                              std::to_wstring(found->process) + L" and " +
                              std::to_wstring(form.process) + L"; choose one with --process");
            if (!found)
                found = &form;
        }
        if (found)
            return *found;
    }
    throw Failure(L"no form " + std::wstring(name) + L" in " + scene.scope + L" (forms: " +
                  formNames(scene) + L")");
}

BOOL CALLBACK collectControl(HWND hwnd, LPARAM list) {
    if (const std::optional<std::wstring> name = designName(hwnd))
        reinterpret_cast<std::vector<Control>*>(list)->push_back({hwnd, *name});
    return TRUE;
}

} // namespace

Scene Target::scan() const {
    Scene scene;
    const std::vector<HWND> windows = topLevelWindows();
    if (processName_.empty()) {
        scene.scope = L"processes with forms";
        for (HWND hwnd : windows)
            if (designName(hwnd))
                scene.processes.insert(processOf(hwnd));
    } else {
        scene.scope = L"processes named " + processName_;
        // Both "name" and "name.exe" match in any case, so a process can be chosen even when it
        // has no form.
        for (const auto& [process, exe] : processNames())
            if (equalNoCase(exe, processName_) || equalNoCase(exe, processName_ + L".exe"))
                scene.processes.insert(process);
    }

    for (HWND hwnd : windows) {
        const DWORD process = processOf(hwnd);
        if (!scene.processes.contains(process))
            continue;
        scene.windows.push_back(hwnd);
        if (const std::optional<std::wstring> name = designName(hwnd))
            scene.forms.push_back({hwnd, process, creationOrder(hwnd), className(hwnd), *name});
        else if (className(hwnd) == L"#32770" && IsWindowVisible(hwnd))
            scene.boxes.push_back(hwnd);
    }
    // The sort is stable, so forms of one process with the same order keep their enumeration
    // order.
    std::stable_sort(scene.forms.begin(), scene.forms.end(), [](const Form& a, const Form& b) {
        return std::pair(a.process, a.order) < std::pair(b.process, b.order);
    });
    return scene;
}

Window findWindow(const Scene& scene, std::wstring_view path) {
    // The path is split at the first dot: "Main.ok" looks up form Main and then control ok, and
    // anything after a later dot stays part of the control name.
    const std::size_t dot = path.find(L'.');
    const Form& form = findForm(scene, path.substr(0, dot));
    if (dot == std::wstring_view::npos)
        return {form.hwnd, form.designName};
    const std::wstring_view controlName = path.substr(dot + 1);
    for (const Control& control : controlsOf(form.hwnd))
        if (equalNoCase(control.designName, controlName))
            return {control.hwnd, form.designName + L"." + control.designName};
    throw Failure(L"no control " + std::wstring(controlName) + L" on form " + form.designName);
}

std::vector<Control> controlsOf(HWND form) {
    std::vector<Control> controls;
    EnumChildWindows(form, collectControl, reinterpret_cast<LPARAM>(&controls));
    return controls;
}

std::optional<std::wstring> boxCaption(HWND box) {
    return unlessGone(box, [box] { return textOf({box, L"a message box"}); });
}

std::optional<std::wstring> boxText(HWND box) {
    constexpr int messageTextId = 0xFFFF;
    const HWND text = GetDlgItem(box, messageTextId);
    // Without the text item, the box shows no message if it still exists and is gone otherwise.
    if (!text)
        return IsWindow(box) ? std::optional<std::wstring>(L"") : std::nullopt;
    return unlessGone(text, [text] { return textOf({text, L"the text of a message box"}); });
}

HWND findBox(const Scene& scene, std::wstring_view caption) {
    for (HWND box : scene.boxes) {
        const std::optional<std::wstring> text = boxCaption(box);
        if (text && equalNoCase(*text, caption))
            return box;
    }
    return nullptr;
}

std::wstring boxCaptions(const Scene& scene) {
    std::wstring captions;
    for (HWND box : scene.boxes)
        if (const std::optional<std::wstring> text = boxCaption(box))
            captions += (captions.empty() ? L"" : L", ") + (L"\"" + oneLine(*text) + L"\"");
    return captions.empty() ? L"no message box" : L"message boxes " + captions;
}

} // namespace uidriver
