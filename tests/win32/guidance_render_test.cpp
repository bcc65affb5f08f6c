/*
 * Tests text drawing on the Win32 backend and the guidance frame built from it. Each fixture
 * installs a Win32Services backend for the test and removes it afterwards, so drawing and guidance
 * calls reach GDI. Text extents are measured separately with GDI in the same font, and pixels or
 * frame bits are checked against that box: glyphs must appear inside it, and nothing outside it
 * may change. The last test runs two lines through prepareGuidanceImages, showGuidance and
 * sendGuidanceFrame, then decodes the 517-byte frame bit by bit.
 */
#include "comm/device_table.h"
#include "config/control_settings.h"
#include "guidance/guidance_screen.h"
#include "line/session_state.h"
#include "platform/forms/bitmap.h"
#include "platform/forms/form.h"
#include "platform/forms/image.h"
#include "platform/win32/services.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace inspline {

namespace {

using namespace platform;

// The same 16-pixel ANSI font is used for drawing and for measuring, so both give the same extent.
const Font ledFont{"ms sans serif", 16, false, false, charsets::ansi, colors::white};

// The size GDI gives the text in the same font, measured apart from the drawing.
SIZE extentOf(const std::wstring& text, const Font& font) {
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT hfont =
        CreateFontW(font.height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                    static_cast<DWORD>(font.charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    NONANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"ms sans serif");
    // The font is measured in a memory device context, apart from any bitmap; the old object is
    // selected back before the font and context are deleted.
    HGDIOBJ old = SelectObject(dc, hfont);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    DeleteObject(hfont);
    DeleteDC(dc);
    return size;
}

// A pixel counts as lit when the colour's low byte is nonzero.
bool lit(Color c) {
    return (c & 0xFF) != 0;
}

class GuidanceRendering : public ::testing::Test {
protected:
    void SetUp() override { installServices(&backend); }
    void TearDown() override { installServices(nullptr); }

    win32::Win32Services backend;
};

// Only the text's cells change: glyphs white on black, everything else as it was.
TEST_F(GuidanceRendering, TextLightsPixelsOnlyInsideItsCells) {
    Bitmap picture(128, 16, colors::blue);
    // The text is drawn at (10, 2) on blue with a black background. Cells inside the text box must
    // turn black or white, and every pixel outside must stay blue.
    backend.drawText(picture, 10, 2, "Hi", ledFont, colors::white, colors::black);
    const SIZE extent = extentOf(L"Hi", ledFont);
    ASSERT_GT(extent.cx, 0);
    int litInside = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const Color c = picture.pixel(x, y);
            // The box runs from the origin for the measured width and height; for example, a width
            // of 14 spans x = 10 to 23.
            const bool inside = x >= 10 && x < 10 + extent.cx && y >= 2 && y < 2 + extent.cy;
            if (inside) {
                EXPECT_TRUE(c == colors::white || c == colors::black) << x << "," << y;
                litInside += c == colors::white ? 1 : 0;
            } else {
                EXPECT_EQ(c, colors::blue) << x << "," << y;
            }
        }
    }
    EXPECT_GT(litInside, 0);
}

TEST_F(GuidanceRendering, TextIsCutAtThePicturesEdge) {
    Bitmap picture(128, 16, colors::black);
    // Eight wide letters starting at x = 120 run far past the 128-pixel width. Drawing must clip
    // them, and at least one of the last eight columns must show a glyph pixel.
    backend.drawText(picture, 120, 0, "MMMMMMMM", ledFont, colors::white, colors::black);
    int litColumns = 0;
    // The inner loop stops at the first lit pixel in a column, so each column is counted once.
    for (int x = 120; x < 128; ++x) {
        for (int y = 0; y < 16; ++y) {
            if (lit(picture.pixel(x, y))) {
                ++litColumns;
                break;
            }
        }
    }
    EXPECT_GT(litColumns, 0);
}

// Images with the design names screen1 and screen2 supply the upper and lower line bitmaps to
// prepareGuidanceImages.
class TwoLines : public Form {
public:
    TwoLines() : Form("lines", "TLines") {}
    Image upper{this, "screen1"};
    Image lower{this, "screen2"};
};

// The whole path on GDI: a short upper line clears bits only within its extent, an empty or
// blank lower line leaves its bitmap dark.
TEST_F(GuidanceRendering, FrameOfAShortLineAndAnEmptyOne) {
    setControlSettingsDefaults();
    controlSettings.charsets.text = charsets::ansi;
    TwoLines lines;
    const SIZE extent = extentOf(L"Hi", ledFont);
    // An empty lower line and an all-blank one must both give the same dark lower half.
    for (const char* lower : {"", "  "}) {
        // This runs on every pass, so each frame starts from freshly prepared images.
        prepareGuidanceImages(lines.upper, lines.lower);
        guideLine1 = "Hi";
        guideLine2 = lower;
        showGuidance();
        std::vector<std::uint8_t> frame;
        // The callback copies the bytes it is handed, because the test reads them after the call
        // returns.
        sendGuidanceFrame(
            [&](const std::uint8_t* data, std::size_t size) { frame.assign(data, data + size); });
        // 517 bytes: 5 header bytes, then two 256-byte halves, each 128 by 16 pixels at one bit
        // per pixel, or 16 bytes per row.
        ASSERT_EQ(frame.size(), 517u);
        int clearedInside = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 128; ++x) {
                // Row y starts at byte 5 + 16y, and pixel x is bit 7 - x%8 of byte x/8, most
                // significant bit first. For example, x = 10, y = 1 reads bit 5 of byte 22. A set
                // bit means dark.
                const bool dark = (frame[5 + y * 16 + x / 8] >> (7 - x % 8)) & 1;
                if (x < extent.cx && y < extent.cy) {
                    clearedInside += dark ? 0 : 1;
                } else {
                    EXPECT_TRUE(dark) << x << "," << y;
                }
            }
        }
        EXPECT_GT(clearedInside, 0);
        // The lower half, bytes 261 to 516, must all be 0xFF, so every pixel there is dark.
        EXPECT_EQ(std::vector<std::uint8_t>(frame.begin() + 5 + 256, frame.end()),
                  std::vector<std::uint8_t>(256, 0xFF))
            << '"' << lower << '"';
    }
}

} // namespace

} // namespace inspline
