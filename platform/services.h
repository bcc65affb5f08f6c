#pragma once

#include "platform/date_time.h"
#include "platform/forms/geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

class Bitmap;
class Form;
class Registry;
class SettingsFile;

// Message box styles and answers, with the values of the Windows message box.
namespace mb {
inline constexpr unsigned ok = 0x0;
inline constexpr unsigned okCancel = 0x1;
inline constexpr unsigned yesNo = 0x4;
inline constexpr unsigned iconStop = 0x10;
inline constexpr unsigned iconQuestion = 0x20;
inline constexpr unsigned iconWarning = 0x30;
inline constexpr unsigned iconInformation = 0x40;
inline constexpr int idOk = 1;
inline constexpr int idCancel = 2;
inline constexpr int idYes = 6;
inline constexpr int idNo = 7;
} // namespace mb

// The first message number a program may use for its own window messages.
inline constexpr unsigned userMessageBase = 0x0400;

// What the program needs from the operating system and the window system. One backend is
// installed per process: real windows (win32) or none (headless, for tests).
class Services {
public:
    virtual ~Services() = default;

    // Gives the form and its controls and timers their peers.
    virtual void realize(Form& form) = 0;
    // Runs the event loop until quit() is called.
    virtual void run() = 0;
    virtual void quit() = 0;

    virtual int messageBox(const std::string& text, const std::string& caption, unsigned style) = 0;
    virtual void sleep(unsigned milliseconds) = 0;
    // The local date and time.
    virtual DateTime now();

    // Called from a worker thread: runs the call on the user-interface thread and returns
    // when it has run.
    virtual void synchronize(const std::function<void()>& call) = 0;
    // Called from a worker thread: queues the call for the user-interface thread and returns at
    // once. Queued and synchronised calls run in the order they were made.
    virtual void post(std::function<void()> call) = 0;
    // On the user-interface thread: serves synchronised and queued calls until done() holds.
    virtual void serveUntil(const std::function<bool()>& done) = 0;

    // Delivers a window message of the program's own range to the form and returns when it
    // has been handled.
    virtual void sendMessage(Form& form, unsigned message, std::uintptr_t wParam,
                             std::intptr_t lParam) = 0;

    // The current user's registry.
    virtual Registry& registry() = 0;
    // The settings file at path; a missing file reads as empty.
    virtual std::unique_ptr<SettingsFile> openSettingsFile(const std::string& path) = 0;

    // Draws the text with the top left corner of its first character cell at (x, y): the
    // glyphs in textColor on the cells filled with background, cut at the picture's edges.
    // The font's height is the height of its character cell, so a line drawn at y = 0 fills a
    // picture of that height; the font's character set gives the code page of the bytes.
    virtual void drawText(Bitmap& picture, int x, int y, const std::string& text, const Font& font,
                          Color textColor, Color background) = 0;
};

Services& services();
void installServices(Services* backend);

} // namespace platform
