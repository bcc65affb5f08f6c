#pragma once

#include "platform/forms/bitmap.h"
#include "platform/forms/geometry.h"

namespace platform {

// The drawing surface a form hands to its paint handler.
class Canvas {
public:
    virtual ~Canvas() = default;
    // Fills the rectangle with the picture repeated from the surface's origin, as a bitmap
    // brush does.
    virtual void fillTiled(const Bitmap& picture, Bounds area) = 0;
};

} // namespace platform
