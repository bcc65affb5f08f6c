#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace platform {
class Image;
}

namespace inspline {

// The LED guidance screen in front of the line: its two lines are drawn with a font into two
// images and sent as one frame of one bit per pixel, at most one frame every few sequencer
// ticks. Touched only on the user-interface thread.

// 1 = the images changed since the last frame was sent.
extern std::uint8_t guidanceFramePending;
// The sequencer tick when the last frame was sent.
extern std::uint32_t lastGuidanceSendTick;

// Fewest sequencer ticks from one frame to the next: a frame takes about 46 ms on the wire at
// 115200 baud, so closer frames would queue up.
inline constexpr std::uint32_t guidanceFrameSpacing = 5;
// Largest width and height of a line in pixels; a larger setting is taken as this, a
// negative one as 0, so a wrong setting cannot exhaust memory.
inline constexpr std::int32_t maxGuidancePixels = 4096;

// Writes the bytes to the screen's port in one write; a failure throws the port's error.
using GuidanceWrite = std::function<void(const std::uint8_t* data, std::size_t size)>;

// Keeps ledScreen.fontHeight in 10..16 and makes both images black at ledScreen.pixelWidth x
// ledScreen.pixelHeight.
// upper and lower (the main window's screen1 and screen2) are the images of the two lines from
// now on, so they must outlive every later call here; no frame is pending.
void prepareGuidanceImages(platform::Image& upper, platform::Image& lower);
// Draws guideLine1 into the upper image and guideLine2 into the lower one, white on black from
// the top left corner, and marks a frame for sending.
void showGuidance();
// One event of the frame timer: sends the pending frame once the screen is bound and enough
// ticks have passed since the last one; otherwise the frame stays pending. A failed write is
// not retried: the frame is no longer pending when it is written.
void guidanceFrameTimer(const GuidanceWrite& write, std::uint32_t now);
// Writes one frame: eight 0x7F bytes, then in a second write the low byte of LEDid, 55 AA 55 AA
// and the bitmaps of the upper and lower line.
void sendGuidanceFrame(const GuidanceWrite& write);

} // namespace inspline
