#pragma once

#include "platform/forms/bitmap.h"
#include "platform/forms/control.h"

namespace platform {

class Image : public Control {
public:
    Image(Container* parent, std::string name)
        : Control(parent, std::move(name), ControlKind::Image) {}
    const Bitmap& picture() const { return picture_; }
    void setPicture(Bitmap picture);
    // Scale the picture to the control instead of drawing it at its own size.
    bool stretch() const { return stretch_; }
    void setStretch(bool stretch);

private:
    Bitmap picture_;
    bool stretch_ = false;
};

} // namespace platform
