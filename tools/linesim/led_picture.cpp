/*
 * Turns a decoded LED frame into either an RGB picture or a text grid of '#' and '.' characters.
 * Both walk the upper line and then the lower one, over geometry.shownWidth() columns and
 * geometry.height rows, and ask frame.lit for each pixel. The picture stacks the upper line, a
 * one-row grey strip, and the lower line, with each screen pixel drawn as a square.
 */
#include "tools/linesim/led_picture.h"

#include <array>
#include <stdexcept>

namespace linesim {
namespace {

using Rgb = std::array<std::uint8_t, 3>;
constexpr Rgb amber{255, 176, 0};
constexpr Rgb dark{0, 0, 0};
constexpr Rgb strip{64, 64, 64};

// Writes a side × side block of pixels whose top-left corner is (left, top), at three bytes per
// pixel in row-major order; callers keep the square inside the image.
void fillSquare(uidriver::RgbImage& image, unsigned left, unsigned top, unsigned side,
                const Rgb& colour) {
    for (unsigned y = top; y < top + side; ++y)
        for (unsigned x = left; x < left + side; ++x)
            for (std::size_t c = 0; c < colour.size(); ++c)
                image.pixels[(std::size_t{y} * image.width + x) * 3 + c] = colour[c];
}

} // namespace

uidriver::RgbImage renderPicture(const LedFrame& frame, unsigned scale) {
    if (scale == 0)
        throw std::invalid_argument("the picture scale must be at least 1");
    const unsigned width = frame.geometry.shownWidth();
    const unsigned height = frame.geometry.height;
    uidriver::RgbImage image;
    image.width = width * scale;
    // Room for both lines plus one strip row. For example, height 16 at scale 4 gives (2·16 + 1)·4
    // = 132 pixel rows; the strip is screen row 16 and the lower line starts at row 17.
    image.height = (2 * height + 1) * scale;
    image.pixels.resize(std::size_t{image.width} * image.height * 3);
    for (unsigned x = 0; x < width; ++x)
        fillSquare(image, x * scale, height * scale, scale, strip);
    for (LedLine line : {LedLine::upper, LedLine::lower}) {
        // The lower line starts one row below the strip, which sits at row `height`.
        const unsigned top = line == LedLine::upper ? 0 : height + 1;
        for (unsigned y = 0; y < height; ++y)
            for (unsigned x = 0; x < width; ++x)
                fillSquare(image, x * scale, (top + y) * scale, scale,
                           frame.lit(line, x, y) ? amber : dark);
    }
    return image;
}

std::string textPreview(const LedFrame& frame) {
    std::string text = "address " + std::to_string(frame.address) + "\n";
    for (LedLine line : {LedLine::upper, LedLine::lower}) {
        if (line == LedLine::lower)
            text += '\n';
        for (unsigned y = 0; y < frame.geometry.height; ++y) {
            for (unsigned x = 0; x < frame.geometry.shownWidth(); ++x)
                text += frame.lit(line, x, y) ? '#' : '.';
            text += '\n';
        }
    }
    return text;
}

} // namespace linesim
