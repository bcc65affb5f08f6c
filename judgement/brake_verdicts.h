#pragma once

#include "db/db_row.h"

#include <array>
#include <cstdint>
#include <optional>

namespace inspline {

// The verdict on a brake measurement: a set of the bits below, 0 = passed. It is shown, never
// stored.
inline constexpr std::uint32_t imbalanceTooLarge = 4;
inline constexpr std::uint32_t serviceBrakeTooWeak = 8;
// The vehicle check could not be made: a force or weight is missing from the row.
inline constexpr std::uint32_t serviceCheckImpossible = 16;
inline constexpr std::uint32_t parkBrakeTooWeak = 32;
inline constexpr std::uint32_t notABrakeStation = 64;
// A later park-brake axle is still planned, or the vehicle check could not be made.
inline constexpr std::uint32_t parkCheckPending = 128;

// The limits of the verdicts: an imbalance from imbalanceLimit + 0.06 % fails, and a vehicle
// whose force is below the minimum, in percent of its weight force (kg × weightForcePerKg),
// fails; the minima stand for 60 % and 20 % with the line's tolerance.
inline constexpr float imbalanceLimit = 25;
inline constexpr double serviceBrakeMinimum = 59.96;
inline constexpr double parkBrakeMinimum = 20.06;
inline constexpr double weightForcePerKg = 9.8;

// The left-right difference in percent of the larger force; 0 when neither wheel brakes, as
// there is no difference between them.
float brakeImbalance(std::int32_t left, std::int32_t right);

// Loads per axle, index 1..6, kg.
using AxleWeights = std::array<std::int32_t, 7>;

// What the verdict on a service brake rests on: the axle's forces, and for the vehicle check
// the booked axle count and the vehicle's stored row (none when it was not found).
struct ServiceBrakeCheck {
    std::int32_t left = 0;
    std::int32_t right = 0;
    bool judgeall = false;
    // A later service-brake axle is planned: the vehicle check waits for it.
    bool laterAxlePlanned = false;
    std::optional<std::int32_t> axleCount;
    std::optional<DbRow> row;
};
struct ParkBrakeCheck {
    bool laterAxlePlanned = false;
    std::uint32_t parkBrakeAxles = 0; // bit a - 1 for axle a
    std::optional<std::int32_t> axleCount;
    std::optional<DbRow> row;
};
// The verdicts as functions of what they rest on. A vehicle check that reads the row leaves
// the weights read in weights (1..n; a service check clears 1..5 first).
std::uint32_t serviceBrakeVerdict(const ServiceBrakeCheck& check, AxleWeights& weights);
std::uint32_t parkBrakeVerdict(const ParkBrakeCheck& check, AxleWeights& weights);

// Bits 16 and 128 only say that a vehicle check is pending or could not be made here; they are
// no failure of the axle just measured and call for no retest.
inline constexpr std::uint32_t notJudgedHere = serviceCheckImpossible | parkCheckPending;
inline constexpr bool brakeFailed(std::uint32_t verdict) {
    return (verdict & ~notJudgedHere) != 0;
}

} // namespace inspline
