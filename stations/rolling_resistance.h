#pragma once

#include "stations/brake_forces.h"

#include <cstdint>

namespace inspline {

// The rolling resistance of the axle while the brake is released: a moving average over the
// last resCount pairs, of which the largest per side is kept.

extern float resSumLeft;
extern float resSumRight;
extern std::int32_t resMaxLeft;
extern std::int32_t resMaxRight;

// Empties the history: resCount pairs of (0, 0), sums 0, next slot the first. A resCount below
// 1 keeps one pair, so the average is the latest pair rather than a division by zero.
void clearResistanceHistory();

// Takes the pair into the history and returns the average over it, however small: a free
// axle's few newtons are what was measured.
ForcePair averagedResistance(ForcePair forces);

} // namespace inspline
