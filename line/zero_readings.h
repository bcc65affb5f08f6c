#pragma once

#include <cstdint>

namespace inspline {

// The raw readings of the channels at rest, taken by the zero query at the start of every test.
struct ZeroReadings {
    std::int32_t sideSlip = 0;
    std::int32_t brakeLeft = 0;
    std::int32_t brakeRight = 0;
    std::int32_t weighLeft = 0;
    std::int32_t weighRight = 0;
};

} // namespace inspline
