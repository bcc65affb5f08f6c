/*
 * Draws a string into a Bitmap with GDI. The picture's pixels are copied into a 32-bit DIB
 * section, the text is drawn over them with an opaque background in a memory DC, and the result is
 * copied back pixel by pixel. An empty picture or an empty text leaves the picture unchanged, and
 * any GDI failure throws Exception.
 */
#include "platform/exception.h"
#include "platform/forms/bitmap.h"
#include "platform/win32/peers.h"
#include "platform/win32/scoped_win.h"
#include "platform/win32/services.h"
#include "platform/win32/text_codec.h"

#include <windows.h>

#include <string>

namespace platform::win32 {

namespace {

// The DIB holds 0x00RRGGBB, our pictures 0x00BBGGRR: the same swap both ways.
std::uint32_t swapRedBlue(std::uint32_t c) {
    // Example: 0x00112233 becomes 0x00332211. Applying the swap twice gives back the original
    // value.
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

} // namespace

void Win32Services::drawText(Bitmap& picture, int x, int y, const std::string& text,
                             const Font& font, Color textColor, Color background) {
    const std::wstring wide = widen(text, font.charset);
    // The check comes after widening, so text that widens to nothing also draws nothing.
    if (picture.empty() || wide.empty()) {
        return;
    }
    ScopedCreatedDc dc(CreateCompatibleDC(nullptr));
    if (!dc) {
        throw Exception("Cannot create a drawing surface for text");
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = picture.width();
    info.bmiHeader.biHeight = -picture.height(); // top row first, as the picture
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // GDI draws straight into the memory that bits points to, which is why the pixels are written
    // and read through it.
    ScopedGdiObj<HBITMAP> dib(CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dib || bits == nullptr) {
        throw Exception("Cannot create a picture of " + std::to_string(picture.width()) + " x " +
                        std::to_string(picture.height()) + " pixels for text");
    }
    auto* pixels = static_cast<std::uint32_t*>(bits);
    const std::size_t count = picture.pixels().size();
    for (std::size_t i = 0; i < count; ++i) {
        pixels[i] = swapRedBlue(picture.pixels()[i]);
    }
    // The screen shows one bit per pixel: smoothed edges would only add stray dots.
    const std::wstring face = widen(font.name, font.charset);
    // A positive height matches the cell height, so for the same Font the glyphs here can come out
    // smaller than those from createFont.
    ScopedGdiObj<HFONT> hfont(
        CreateFontW(font.height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, font.italic, FALSE,
                    FALSE, static_cast<DWORD>(font.charset), OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                    face.substr(0, LF_FACESIZE - 1).c_str()));
    if (!hfont) {
        throw Exception("Cannot create the font \"" + font.name + "\"");
    }
    BOOL drawn;
    {
        ScopedSelectObject pictureSelected(dc.get(), dib.get());
        ScopedSelectObject fontSelected(dc.get(), hfont.get());
        SetBkMode(dc.get(), OPAQUE);
        SetBkColor(dc.get(), colorRef(background));
        SetTextColor(dc.get(), colorRef(textColor));
        drawn = TextOutW(dc.get(), x, y, wide.c_str(), static_cast<int>(wide.size()));
        // GdiFlush makes sure batched drawing has reached the bits before the block ends and the
        // pixels are read back.
        GdiFlush();
    }
    if (!drawn) {
        throw Exception("Cannot draw the text \"" + text + "\"");
    }
    for (int row = 0; row < picture.height(); ++row) {
        for (int column = 0; column < picture.width(); ++column) {
            const std::size_t i = static_cast<std::size_t>(row) * picture.width() + column;
            // The top byte is masked off before the swap, so pixels return in the picture's
            // 0x00BBGGRR form.
            picture.setPixel(column, row, swapRedBlue(pixels[i] & 0xFFFFFF));
        }
    }
}

} // namespace platform::win32
