#pragma once

#include "stations/station_functions.h"

#include <cstdint>

namespace inspline {

// The side-slip station at plan position 1: the largest deflection of the plate until the
// front axle loads the weigher behind it.

// Reading of largest magnitude at this station, 0.1 m/km; the first of equal magnitudes stays.
extern std::int32_t sideSlipMax;
// The front axle has reached the weigher and the result is taken.
extern bool sideSlipDone;

// Side slip in 0.1 m/km from the first number of an 'S' line, with the sign the Polarity
// setting gives it.
std::int32_t sideSlipReading(std::int32_t raw);

extern const StationFunctions sideSlipStation;

} // namespace inspline
