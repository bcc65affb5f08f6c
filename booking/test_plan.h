#pragma once

#include "line/session_state.h"

#include <array>
#include <cstdint>

namespace inspline {

// What the booking window's items ask the line to do, axle 1 first.
struct TestChoices {
    bool firstInspection = false;
    // 1..5 for a first inspection; not read for a re-inspection, which weighs nothing.
    int axleCount = 0;
    bool sideSlip = false;
    bool suspension = false;
    std::array<bool, 5> serviceBrake{};
    bool parkBrake = false;
    std::array<bool, 5> parkAxle{};
};

struct TestPlan {
    std::array<std::uint8_t, planSize> positions{};
    // Bit 0 axle 1 ... bit 4 axle 5.
    std::uint8_t parkBrakeAxles = 0;
};

// The positions the choices mark, with the start, the end and noTestPos; suspension only when
// the suspension tester's plates weigh (dedicWeigher 0).
TestPlan planOf(const TestChoices& choices, std::int32_t dedicWeigher);

} // namespace inspline
