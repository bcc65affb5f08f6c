/*
 * Checks renderPicture and textPreview on a hand-built 16 × 2 frame. renderPicture scales each LED
 * into a square block, stacks the upper line above the lower with a grey strip between, and draws
 * lit pixels amber and dark ones black. textPreview prints the address, then one text row per LED
 * row with # for lit and . for dark, and a blank line between the two lines.
 */
#include "tools/linesim/led_picture.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using linesim::LedFrame;
using linesim::LedGeometry;
using Rgb = std::array<std::uint8_t, 3>;

// 16 × 2: upper line lit at (0, 0) and (9, 1), lower line lit along row 0 from x 8 to 15.
LedFrame smallFrame() {
    LedFrame frame;
    frame.geometry = LedGeometry{16, 2};
    frame.address = 7;
    // Two bytes a row: 0x7F clears bit 7 of row 0 byte 0, lighting x 0; 0xBF clears bit 6 of row 1
    // byte 1, lighting x 8 + 1 = 9. In lower, byte 1 is row 0's second byte, lighting x 8 to 15.
    frame.upper = {0x7F, 0xFF, 0xFF, 0xBF};
    frame.lower = {0xFF, 0x00, 0xFF, 0xFF};
    return frame;
}

Rgb pixelAt(const uidriver::RgbImage& image, unsigned x, unsigned y) {
    // Three bytes per pixel, rows in order; at() throws on a pixel outside the image.
    const std::size_t at = (std::size_t{y} * image.width + x) * 3;
    return {image.pixels.at(at), image.pixels.at(at + 1), image.pixels.at(at + 2)};
}

TEST(LedPicture, ShowsUpperAboveLowerWithAStripBetweenEachPixelScaled) {
    const auto image = linesim::renderPicture(smallFrame(), 3);

    ASSERT_EQ(image.width, 48u);
    // At scale 3: 16 × 3 = 48 wide, 2 × 3 + 3 + 2 × 3 = 15 high, so the strip is one scaled row
    // high.
    ASSERT_EQ(image.height, 15u); // 2 rows, a strip row, 2 rows
    const Rgb amber{255, 176, 0};
    const Rgb black{0, 0, 0};
    const Rgb grey{64, 64, 64};
    struct Expectation {
        unsigned x, y; // picture pixels
        Rgb colour;
    };
    // Upper (9, 1) fills x 27 to 29, y 3 to 5; the strip fills y 6 to 8; the lower line starts at
    // y 9.
    const Expectation expectations[] = {
        {0, 0, amber},   {2, 2, amber},   {3, 0, black},  // upper (0, 0), then its neighbour
        {27, 3, amber},  {29, 5, amber},  {27, 2, black}, // upper (9, 1)
        {0, 6, grey},    {47, 8, grey},                   // the strip
        {24, 9, amber},  {47, 11, amber}, {23, 9, black}, // lower row 0, x 8..15
        {24, 12, black},                                  // lower row 1
    };
    for (const Expectation& e : expectations) {
        SCOPED_TRACE(std::to_string(e.x) + "," + std::to_string(e.y));
        EXPECT_EQ(pixelAt(image, e.x, e.y), e.colour);
    }
}

TEST(LedPicture, TextPreviewMarksLitPixels) {
    EXPECT_EQ(linesim::textPreview(smallFrame()), "address 7\n"
                                                  "#...............\n"
                                                  ".........#......\n"
                                                  "\n"
                                                  "........########\n"
                                                  "................\n");
}

} // namespace
