/*
 * A Form is the root container of a window. It starts hidden, lists its timers and passes the
 * backend's events to the matching handlers. Closing runs onClose, hides the form, and ends the
 * application when this is the main form.
 */
#include "platform/forms/form.h"

#include "platform/application.h"
#include "platform/forms/bitmap.h"
#include "platform/forms/timer.h"

#include <filesystem>

namespace platform {

Form::Form(std::string name, std::string className)
    : Container(nullptr, std::move(name), ControlKind::Form), className_(std::move(className)) {
    // No peer is attached yet, so this only sets the field.
    setVisible(false);
}

Form::~Form() {
    // The timers are not owned here; only their backend sides are ended, before the form's own.
    for (Timer* t : timers_) {
        t->detachPeer();
    }
    detachPeer();
}

void Form::setWindowState(WindowState state) {
    if (state == windowState_) {
        return;
    }
    windowState_ = state;
    // Maximizing changes the window's size, so the Bounds property is reported.
    notify(Property::Bounds);
}

void Form::tileBackground(Canvas& canvas, const std::string& pictureFile) const {
    // A missing file draws nothing, leaving the window's colour. The tile fills from 0,0 over the
    // stored client size.
    if (std::filesystem::exists(pictureFile)) {
        canvas.fillTiled(Bitmap::loadFromFile(pictureFile), {0, 0, clientWidth_, clientHeight_});
    }
}

void Form::setClientSize(int width, int height) {
    clientWidth_ = width;
    clientHeight_ = height;
    notify(Property::Bounds);
}

// The backend already has this size, so nothing is echoed back.
void Form::clientSizeFromPeer(int width, int height) {
    clientWidth_ = width;
    clientHeight_ = height;
}

void Form::bringToFront() {
    notify(Property::ZOrder);
}

void Form::close() {
    if (onClose) {
        onClose();
    }
    // The handler runs before hiding, while the form is still showing.
    hide();
    Application* app = application();
    if (app != nullptr && app->mainForm() == this) {
        app->terminate();
    }
}

// The first timer with a matching name wins.
Timer* Form::findTimer(const std::string& name) {
    for (Timer* t : timers_) {
        if (t->name() == name) {
            return t;
        }
    }
    return nullptr;
}

void Form::activated() {
    if (onActivate) {
        onActivate();
    }
}

void Form::paint(Canvas& canvas) {
    if (onPaint) {
        onPaint(canvas);
    }
}

void Form::userMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (onUserMessage) {
        onUserMessage(message, wParam, lParam);
    }
}

} // namespace platform
