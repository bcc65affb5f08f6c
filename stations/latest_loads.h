#pragma once

#include <cstdint>

namespace inspline {

// The latest load of each weigher channel, kg, as the brake window shows it for the axle on
// the rollers: the weighing's last reading, or, from a suspension run on, the static wheel
// loads of that run's axle. The weighing, suspension and brake stations share one.
struct LatestLoads {
    std::int32_t left = 0;
    std::int32_t right = 0;
};

} // namespace inspline
