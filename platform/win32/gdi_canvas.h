#pragma once

#include "platform/forms/canvas.h"

#include <windows.h>

namespace platform::win32 {

class GdiCanvas : public Canvas {
public:
    explicit GdiCanvas(HDC dc) : dc_(dc) {}
    void fillTiled(const Bitmap& picture, Bounds area) override;
    // Draws the picture scaled into the area.
    void draw(const Bitmap& picture, Bounds area);

private:
    HDC dc_;
};

} // namespace platform::win32
