/*
 * Draws Bitmap pictures onto a GDI device context, either tiled with a pattern brush or stretched
 * into a rectangle. Both paths first turn the picture into a top-down 32-bit DIB through dibOf,
 * swapping red and blue, and both do nothing for an empty picture.
 */
#include "platform/win32/gdi_canvas.h"

#include "platform/win32/scoped_win.h"

#include <vector>

namespace platform::win32 {

namespace {

struct Dib {
    BITMAPINFO info{};
    std::vector<std::uint32_t> pixels;
};

// Top-down 32-bit pixels as GDI wants them: 0x00RRGGBB.
Dib dibOf(const Bitmap& picture) {
    Dib dib;
    dib.info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    dib.info.bmiHeader.biWidth = picture.width();
    // The negative height makes row 0 the top row.
    dib.info.bmiHeader.biHeight = -picture.height();
    dib.info.bmiHeader.biPlanes = 1;
    dib.info.bmiHeader.biBitCount = 32;
    dib.info.bmiHeader.biCompression = BI_RGB;
    dib.pixels.reserve(picture.pixels().size());
    for (Color c : picture.pixels()) {
        // Swaps the lowest and third bytes and drops the top byte: 0x00112233 becomes 0x00332211.
        dib.pixels.push_back(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
    }
    return dib;
}

} // namespace

void GdiCanvas::fillTiled(const Bitmap& picture, Bounds area) {
    if (picture.empty()) {
        return;
    }
    const Dib dib = dibOf(picture);
    // The bitmap and the brush are deleted on return. The pattern tiles from the DC's brush
    // origin, not from the corner of area.
    const ScopedGdiObj<HBITMAP> bitmap(CreateDIBitmap(
        dc_, &dib.info.bmiHeader, CBM_INIT, dib.pixels.data(), &dib.info, DIB_RGB_COLORS));
    const ScopedGdiObj<HBRUSH> brush(CreatePatternBrush(bitmap.get()));
    const RECT r{area.left, area.top, area.left + area.width, area.top + area.height};
    FillRect(dc_, &r, brush.get());
}

void GdiCanvas::draw(const Bitmap& picture, Bounds area) {
    if (picture.empty()) {
        return;
    }
    const Dib dib = dibOf(picture);
    // COLORONCOLOR drops rows and columns when shrinking instead of blending them.
    SetStretchBltMode(dc_, COLORONCOLOR);
    StretchDIBits(dc_, area.left, area.top, area.width, area.height, 0, 0, picture.width(),
                  picture.height(), dib.pixels.data(), &dib.info, DIB_RGB_COLORS, SRCCOPY);
}

} // namespace platform::win32
