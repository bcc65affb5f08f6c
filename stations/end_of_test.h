#pragma once

#include "stations/station_functions.h"

namespace inspline {

// Position 32: the end text, and a second later the main window. A park-brake vehicle check
// that failed after the last weighing is shown first.
extern const StationFunctions endOfTestStation;
// Position 36, no test: blanks the LED screen some time after a test.
extern const StationFunctions idleStation;

} // namespace inspline
