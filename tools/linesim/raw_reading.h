#pragma once

#include "tools/linesim/scenario.h"

#include <string>

namespace linesim {

// What a physical value is divided by, times the scale factor, in the program's conversions:
// 0.1 m/km = (raw - zero) * 100 / scale, kg = ... * 1000 / scale, N = ... * 9050 / scale.
inline constexpr int sideSlipPer = 100;
inline constexpr int weighPer = 1000;
inline constexpr int brakePer = 9050;
// The calibration of the side-slip plate: mm = (raw - zero) * 10 / scale.
inline constexpr int plateMillimetrePer = 10;

// Short number lines carry a first digit of 0 to 3.
inline constexpr int largestSuspensionRaw = 3999;

// The raw reading that the program turns back into `value`. The program truncates toward
// zero, so the step away from the zero is rounded away from zero.
int rawFor(int value, int zero, int scale, int per);

// The weigher channels under an axle: the wheels on the two plates, or the whole axle on the
// left channel of a dedicated weigher, whose right channel stays at its zero.
Pair weigherRaw(const Scenario& scenario, Pair load);

Pair brakeRaw(const Scenario& scenario, Pair force);

// The weigher channels with a calibration weight on each, whatever kind the weigher is.
Pair calibrationWeigherRaw(const Scenario& scenario, Pair load);

// A value line: the letter, then two raw readings of four digits each.
std::string valueLine(char letter, Pair raw);

// A short number line: one raw reading of four digits.
std::string shortLine(int raw);

} // namespace linesim
