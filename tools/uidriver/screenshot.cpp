/*
 * Captures part of the primary screen into an RgbImage. captureScreen clips the requested area to
 * wholeScreen, then uses BitBlt to copy it from the screen DC into a 32-bit DIB section selected
 * into a memory DC. It then repacks the section's memory into RGB triplets.
 */
#include "tools/uidriver/screenshot.h"

#include "platform/win32/scoped_win.h"
#include "tools/uidriver/errors.h"

#include <string>

namespace uidriver {
namespace {

[[noreturn]] void throwGdiError(const wchar_t* call) {
    throw Failure(std::wstring(L"screenshot: ") + call + L" failed (error " +
                  std::to_wstring(GetLastError()) + L")");
}

} // namespace

RECT wholeScreen() {
    // The rectangle has origin 0,0 and the primary display's size as its right and bottom edges.
    return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

RgbImage captureScreen(RECT area) {
    const RECT screen = wholeScreen();
    RECT clipped{};
    // An area entirely off screen leaves an empty intersection and throws. For example,
    // (-10,-10)-(50,30) clips to (0,0)-(50,30), a 50x30 capture.
    if (!IntersectRect(&clipped, &area, &screen))
        throw Failure(L"screenshot: the area " + std::to_wstring(area.left) + L"," +
                      std::to_wstring(area.top) + L" " + std::to_wstring(area.right - area.left) +
                      L"x" + std::to_wstring(area.bottom - area.top) + L" is off the screen");
    const int width = clipped.right - clipped.left;
    const int height = clipped.bottom - clipped.top;

    const platform::win32::ScopedGetDc screenDc(nullptr);
    if (!screenDc)
        throwGdiError(L"GetDC");
    const platform::win32::ScopedCreatedDc memory(CreateCompatibleDC(screenDc.get()));
    if (!memory)
        throwGdiError(L"CreateCompatibleDC");

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const platform::win32::ScopedGdiObj<HBITMAP> bitmap(
        CreateDIBSection(screenDc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap)
        throwGdiError(L"CreateDIBSection");

    BOOL copied;
    DWORD error;
    {
        const platform::win32::ScopedSelectObject selected(memory.get(), bitmap.get());
        copied = BitBlt(memory.get(), 0, 0, width, height, screenDc.get(), clipped.left,
                        clipped.top, SRCCOPY | CAPTUREBLT);
        // The error is read inside the block, before the scope of selected ends, so no later call
        // can overwrite it.
        error = GetLastError();
    }
    if (!copied)
        throw Failure(L"screenshot: BitBlt failed (error " + std::to_wstring(error) + L")");
    // Makes sure pending GDI work on the bitmap has finished before its memory is read directly.
    GdiFlush();

    RgbImage image{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), {}};
    image.pixels.resize(std::size_t{image.width} * image.height * 3);
    const auto* source = static_cast<const std::uint8_t*>(bits);
    // At 32 bits per pixel, rows need no padding, so pixel i starts at byte i * 4; a 50x30 capture
    // reads 6000 bytes and fills 4500.
    for (std::size_t i = 0, pixels = std::size_t{image.width} * image.height; i < pixels; ++i) {
        // DIB pixels are stored blue, green, red, unused.
        image.pixels[i * 3] = source[i * 4 + 2];
        image.pixels[i * 3 + 1] = source[i * 4 + 1];
        image.pixels[i * 3 + 2] = source[i * 4];
    }
    return image;
}

} // namespace uidriver
