#pragma once

#include "stations/station_functions.h"

#include <cstdint>

namespace inspline {

// The live views of the calibration window: each line of the raw stream shown raw and scaled
// in the window and on the LED screen. Nothing is stored; the plan stays where it is.

// Rounds v to a multiple of step, halves upward. A step below 2 leaves v as it is: 1 is the
// identity anyway, and 0 or a negative step has no multiples to round to.
std::int32_t roundToStep(std::int32_t v, std::int32_t step);

// Positions 33, 34 and 35: lines only.
extern const StationFunctions sideSlipViewStation;
extern const StationFunctions weigherViewStation;
extern const StationFunctions brakeViewStation;

} // namespace inspline
