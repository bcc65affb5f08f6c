#pragma once

#include "tools/linesim/led_frame.h"
#include "tools/uidriver/png_writer.h"

#include <string>

namespace linesim {

// The frame as a person would see the screen: the upper line above the lower one with a grey
// strip between them, each pixel a scale × scale square, lit pixels amber on black.
uidriver::RgbImage renderPicture(const LedFrame& frame, unsigned scale);

// A line naming the address, then the upper line's rows, an empty line and the lower line's
// rows; '#' is a lit pixel, '.' a dark one.
std::string textPreview(const LedFrame& frame);

} // namespace linesim
