#pragma once

#include "tools/uidriver/window.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <windows.h>

namespace uidriver {

struct Form {
    HWND hwnd = nullptr;
    DWORD process = 0;
    int order = 0;
    std::wstring className;
    std::wstring designName;
};

struct Control {
    HWND hwnd = nullptr;
    std::wstring designName;
};

// What belongs to the driven programs at one moment. Windows may vanish right after; every
// later read of one reports that as a Failure.
struct Scene {
    std::wstring scope; // which processes were looked at, for messages
    std::set<DWORD> processes;
    std::vector<Form> forms; // by process, then creation order
    std::vector<HWND> windows;
    std::vector<HWND> boxes; // visible message boxes, top first
};

// The processes to drive: those whose executable is named processName ("inspline" or
// "inspline.exe", any case), or, when it is empty, every process with a form.
class Target {
public:
    explicit Target(std::wstring processName) : processName_(std::move(processName)) {}

    Scene scan() const;

private:
    std::wstring processName_;
};

// FORM or FORM.CONTROL: the form by design name, else by class name; the control by design
// name among all the form's descendants.
Window findWindow(const Scene& scene, std::wstring_view path);

// The controls of a form in enumeration order, descendants included.
std::vector<Control> controlsOf(HWND form);

// The caption of a message box; nullopt when it has just been closed.
std::optional<std::wstring> boxCaption(HWND box);

// The message of a message box ("" when it shows none); nullopt when it has just been closed.
std::optional<std::wstring> boxText(HWND box);

// The first visible message box with this caption (any case), or nullptr.
HWND findBox(const Scene& scene, std::wstring_view caption);

// The captions of the visible boxes, for messages.
std::wstring boxCaptions(const Scene& scene);

} // namespace uidriver
