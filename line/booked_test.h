#pragma once

#include "line/plan_positions.h"
#include "platform/date_time.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace inspline {

// The loads of a vehicle's axles, index 1..6 (entry 0 unused), kg: weighed in this test, or
// those of its earlier test for a re-inspection. The wheel loads come only from the suspension
// plates.
struct AxleLoads {
    std::array<std::int32_t, 7> axle{};
    std::array<std::int32_t, 7> wheelLeft{};
    std::array<std::int32_t, 7> wheelRight{};
};

// A test as the operator booked it, and the loads its weighings find. Texts are byte strings
// in the installation's code page.
struct BookedTest {
    std::string plate;
    // When the test was booked; its whole-second text finds the test's rows.
    platform::DateTime testTime;
    // The vehicle's test counter: 1 for a first inspection, the stored count for a
    // re-inspection.
    std::int32_t repeatTimes = 0;
    bool reinspection = false;
    PlanPositions plan{};
    // Axles whose park brake is booked: bit 0 axle 1 ... bit 4 axle 5.
    std::uint8_t parkBrakeAxles = 0;
    // The axle count as the booking window's box held it; nullopt when that was no number.
    std::optional<std::int32_t> axleCount;
    AxleLoads loads;
};

} // namespace inspline
