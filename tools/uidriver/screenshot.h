#pragma once

#include "tools/uidriver/png_writer.h"

#include <windows.h>

namespace uidriver {

// What the screen shows inside the rectangle (screen coordinates), clipped to the screen.
RgbImage captureScreen(RECT area);

RECT wholeScreen();

} // namespace uidriver
