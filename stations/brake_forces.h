#pragma once

#include "comm/line_controller.h"
#include "line/zero_readings.h"

#include <cstdint>

namespace inspline {

// The left and right force of the roller brake tester at one moment, in N.
struct ForcePair {
    std::int32_t left = 0;
    std::int32_t right = 0;
    bool operator==(const ForcePair&) const = default;
};

// Draws the two forces together by the share a of their difference, the larger one first: the
// channels of the tester pick up part of each other's force.
ForcePair compensateCoupling(ForcePair forces, float a);

// The forces a value line carries: each raw reading raised to its channel's zero and scaled by
// BScaleL or BScaleR, then compensated with adjratio.
ForcePair brakeForcesOf(const ControllerLine& line, const ZeroReadings& zeros);

} // namespace inspline
