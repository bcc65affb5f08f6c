/*
 * Draws two guidance text lines into images and sends both to an LED screen as one frame.
 * prepareGuidanceImages must run first to bind the images. showGuidance draws guideLine1 and
 * guideLine2 and marks a frame pending. guidanceFrameTimer sends that frame once the screen's port
 * is open and the spacing has passed. A frame is the start bytes, then the address byte, the sync
 * bytes, and the upper and lower bitmaps.
 */
#include "guidance/guidance_screen.h"

#include "comm/device_table.h"
#include "config/control_settings.h"
#include "line/session_state.h"
#include "platform/exception.h"
#include "platform/forms/bitmap.h"
#include "platform/forms/image.h"
#include "platform/services.h"

#include <algorithm>
#include <array>
#include <vector>

namespace inspline {

// 1 while a drawn frame awaits sending; showGuidance sets it, and a send or a new preparation
// clears it.
std::uint8_t guidanceFramePending = 0;
// The tick of the last send, measured for the spacing between frames.
std::uint32_t lastGuidanceSendTick = 0;

namespace {

using platform::Bitmap;
using platform::Image;
namespace colors = platform::colors;

constexpr std::int32_t minLedFontHeight = 10;
constexpr std::int32_t maxLedFontHeight = 16;
constexpr std::array<std::uint8_t, 8> frameStart{0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F};
constexpr std::array<std::uint8_t, 4> frameSync{0x55, 0xAA, 0x55, 0xAA};

Image* upperImage = nullptr;
Image* lowerImage = nullptr;

int lineWidth() {
    // Out-of-range settings are clamped, so a negative width gives an empty picture.
    return std::clamp(controlSettings.ledScreen.pixelWidth, 0, maxGuidancePixels);
}

int lineHeight() {
    return std::clamp(controlSettings.ledScreen.pixelHeight, 0, maxGuidancePixels);
}

void requirePreparedImages() {
    if (upperImage == nullptr || lowerImage == nullptr) {
        throw platform::Exception("The LED guidance images are not prepared");
    }
}

bool ledScreenBound() {
    // A port of -1 or beyond the table counts as not bound.
    const std::int32_t port = devicePort[ledScreenDevice];
    return port >= 0 && static_cast<std::size_t>(port) < portClosed.size() &&
           portClosed[static_cast<std::size_t>(port)] == 0;
}

void drawLine(Image& image, const std::string& text) {
    Bitmap picture(lineWidth(), lineHeight(), colors::black);
    const platform::Font font{controlSettings.ledScreen.fontName,
                              controlSettings.ledScreen.fontHeight,
                              false,
                              false,
                              controlSettings.charsets.text,
                              colors::white};
    platform::services().drawText(picture, 0, 0, text, font, colors::white, colors::black);
    image.setPicture(std::move(picture));
}

// Rows of width / 8 bytes, top row first; the leftmost pixel of a byte is its most significant
// bit, and a bit is 1 where the pixel is dark (no red). What the picture does not cover is
// dark.
void putBitmap(const Bitmap& picture, int width, int height, std::uint8_t* out) {
    for (int y = 0; y < height; ++y) {
        // width / 8 rounds down: a width of 100 gives 12 bytes, covering 96 pixels.
        for (int m = 0; m < width / 8; ++m) {
            std::uint8_t v = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const int x = 8 * m + bit;
                const bool dark = x >= picture.width() || y >= picture.height() ||
                                  (picture.pixel(x, y) & 0xFF) == 0;
                if (dark) {
                    // Bit 0 maps to 0x80, so the leftmost pixel lands in the most significant bit.
                    v |= static_cast<std::uint8_t>(0x80 >> bit);
                }
            }
            *out++ = v;
        }
    }
}

// Sized to the geometry: a large screen gets its whole frame. A width that is no multiple of 8
// leaves the last bytes of each bitmap 0, since its rows hold only the whole bytes.
std::vector<std::uint8_t> frameBody() {
    const int width = lineWidth();
    const int height = lineHeight();
    // Example: 100 by 16 gives 200 bytes, but the rows fill only 12 times 16, which is 192; the
    // last 8 stay 0.
    const std::size_t bitmapSize = static_cast<std::size_t>(width) * height / 8;
    std::vector<std::uint8_t> frame(1 + frameSync.size() + 2 * bitmapSize, 0);
    // Only the low byte of the address is sent.
    frame[0] = static_cast<std::uint8_t>(controlSettings.ledScreen.address & 0xFF);
    std::copy(frameSync.begin(), frameSync.end(), frame.begin() + 1);
    const std::size_t upperAt = 1 + frameSync.size();
    putBitmap(upperImage->picture(), width, height, frame.data() + upperAt);
    putBitmap(lowerImage->picture(), width, height, frame.data() + upperAt + bitmapSize);
    return frame;
}

} // namespace

void prepareGuidanceImages(Image& upper, Image& lower) {
    // The font height is clamped to 10..16 and stored back into the settings.
    controlSettings.ledScreen.fontHeight =
        std::clamp(controlSettings.ledScreen.fontHeight, minLedFontHeight, maxLedFontHeight);
    upperImage = &upper;
    lowerImage = &lower;
    for (Image* image : {upperImage, lowerImage}) {
        image->setPicture(Bitmap(lineWidth(), lineHeight(), colors::black));
    }
    // Any frame pending for the images before is dropped.
    guidanceFramePending = 0;
}

void showGuidance() {
    requirePreparedImages();
    drawLine(*upperImage, guideLine1);
    drawLine(*lowerImage, guideLine2);
    guidanceFramePending = 1;
}

void guidanceFrameTimer(const GuidanceWrite& write, std::uint32_t now) {
    if (!ledScreenBound() || guidanceFramePending == 0) {
        return;
    }
    // Unsigned subtraction survives the tick's wrap: last 0xFFFFFFF0 and now 0x10 give 0x20.
    if (now - lastGuidanceSendTick < guidanceFrameSpacing) {
        return;
    }
    // The flag is cleared before sending, so a failed send is not retried until showGuidance runs
    // again.
    guidanceFramePending = 0;
    lastGuidanceSendTick = now;
    sendGuidanceFrame(write);
}

void sendGuidanceFrame(const GuidanceWrite& write) {
    requirePreparedImages();
    const std::vector<std::uint8_t> body = frameBody();
    // The start bytes go out in a write of their own, before the body.
    write(frameStart.data(), frameStart.size());
    write(body.data(), body.size());
}

} // namespace inspline
