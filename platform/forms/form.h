#pragma once

#include "platform/forms/canvas.h"
#include "platform/forms/control.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

class Timer;

enum class WindowState { Normal, Maximized };

// A top-level window. Its class name is the window class the backend registers for it.
class Form : public Container {
public:
    Form(std::string name, std::string className);
    ~Form() override;

    const std::string& className() const { return className_; }

    WindowState windowState() const { return windowState_; }
    void setWindowState(WindowState state);
    bool alphaBlend() const { return alphaBlend_; }
    void setAlphaBlend(bool on) { alphaBlend_ = on; }
    // A window without border or caption; a design property, taken when the window is made.
    bool borderless() const { return borderless_; }
    void setBorderless(bool on) { borderless_ = on; }

    // Client area size, the design size until the backend reports the real one.
    int clientWidth() const { return clientWidth_; }
    int clientHeight() const { return clientHeight_; }
    void setClientSize(int width, int height);
    void clientSizeFromPeer(int width, int height);

    // Fills the client area with the picture file as a pattern; a file that is not there
    // leaves the window's plain colour.
    void tileBackground(Canvas& canvas, const std::string& pictureFile) const;

    void bringToFront();
    // Runs the close handler and hides the form; closing the main form ends the program.
    void close();

    const std::vector<Timer*>& timers() const { return timers_; }
    Timer* findTimer(const std::string& name);

    // Backend entry points of the events; handler errors are the caller's to report.
    void activated();
    void paint(Canvas& canvas);
    // A window message of the program's own range (the first user message and above).
    void userMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

    Event onActivate;
    std::function<void(Canvas&)> onPaint;
    Event onClose;
    std::function<void(unsigned, std::uintptr_t, std::intptr_t)> onUserMessage;

private:
    friend class Timer;
    std::string className_;
    WindowState windowState_ = WindowState::Normal;
    bool alphaBlend_ = false;
    bool borderless_ = false;
    int clientWidth_ = 0;
    int clientHeight_ = 0;
    std::vector<Timer*> timers_;
};

} // namespace platform
