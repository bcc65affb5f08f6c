#pragma once

#include "stations/station_functions.h"

#include <array>
#include <cstdint>

namespace inspline {

// The suspension station at plan positions 7, 8, 12 and 13 (left, then right wheel of axles 1
// and 2): the lowest wheel load while the plate shakes, in percent of the static load.

inline constexpr std::size_t suspSampleCapacity = 10240;
// Samples kept of one run; a run that passes suspSampleLimit without "usp" ends unstored.
inline constexpr std::int32_t suspSampleMost = 6000;
inline constexpr std::int32_t suspSampleLimit = 5900;
// Samples written to a curve column at most.
inline constexpr std::int32_t suspSeriesMost = 5500;
// Wheels lighter than this are drawn but get no ratio.
inline constexpr std::int32_t suspLightestWheel = 81;

// The wheel loads of the current run in kg, in arrival order.
extern std::array<std::int16_t, suspSampleCapacity> suspSamples;
extern std::int32_t suspSampleCount;
// Where the next sample goes on the curve, seconds.
extern float suspTime;
// Lowest load of at least 5 kg in this run; starts at the static wheel load.
extern std::int32_t suspMin;
// The ratio of each wheel, %: L1, R1, L2, R2.
extern std::array<float, 4> absorbRatio;

// Its end comes with the plate's own line; it has no timer step.
extern const StationFunctions suspensionStation;
// Stores the ratio and curve of the wheel just measured, and at the last wheel the imbalance
// of both axles.
void evaluateSuspension(std::int32_t position);
// The left/right difference of an axle in percent of its larger ratio; 100 when neither wheel
// has a ratio of at least 1 %.
double absorbImbalance(float left, float right);

} // namespace inspline
