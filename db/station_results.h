#pragma once

#include "platform/date_time.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace inspline {

// What the stations measure, as they hand it on to be stored; the database layer turns each
// into its statements. Data only: code that makes a result needs no part of the database
// access.

// The rows a test's results go to: the vehicle's workdata row while it holds this test, and
// the test's wastebook row. Neither the plate nor the time alone: lines that share the database
// book tests in the same second, and a result written late, from the journal, must never land
// in a newer test's row.
struct TestRowKey {
    std::string plate;
    platform::DateTime testTime;
};

// The side slip of one axle, 0.1 m/km.
struct SideSlipResult {
    std::int32_t axle = 0;
    std::int32_t tenths = 0;
};

// A stable load, kg, and on the suspension plates each wheel's.
struct WeighingResult {
    std::int32_t axle = 0;
    std::int32_t load = 0;
    struct Wheels {
        std::int32_t left = 0;
        std::int32_t right = 0;
    };
    std::optional<Wheels> wheels;
};

// One wheel's suspension run: L1, R1, L2, R2 as wheel 0..3.
struct SuspensionResult {
    std::size_t wheel = 0;
    // The lowest load in percent of the static one; none for a wheel too light to be rated.
    std::optional<float> ratio;
    // The run's loads, kg, in arrival order.
    std::vector<std::int16_t> series;
    // After the last wheel: each axle's left/right difference, %.
    std::optional<std::array<double, 2>> imbalance;
};

// One axle's service brake, forces in N.
struct ServiceBrakeResult {
    std::int32_t axle = 0;
    std::int32_t left = 0; // maximum forces
    std::int32_t right = 0;
    std::int32_t resistanceLeft = 0;
    std::int32_t resistanceRight = 0;
    std::int32_t weight = 0; // axle load, kg
    std::int32_t leftAtMaxDiff = 0;
    std::int32_t rightAtMaxDiff = 0;
    // The force curves of the resistance and braking phases, oldest first.
    std::vector<std::int32_t> curveLeft;
    std::vector<std::int32_t> curveRight;
};

// One axle's park brake, forces in N.
struct ParkBrakeResult {
    std::int32_t axle = 0;
    std::int32_t left = 0;
    std::int32_t right = 0;
};

} // namespace inspline
