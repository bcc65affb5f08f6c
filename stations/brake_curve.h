#pragma once

#include "stations/brake_forces.h"

#include <array>
#include <cstddef>
#include <string>

namespace inspline {

// The recent force curve of the rolling-resistance and braking phases: a ring of pairs that
// the newest pair overwrites the oldest in.
inline constexpr std::size_t brakeRingSize = 700;

extern std::array<ForcePair, brakeRingSize> brakeRing;
// Slot the next pair goes to, and slot of the most recent pair.
extern std::size_t brakeRingNext;
extern std::size_t brakeRingLast;

// Every pair to (0, 0); the slots stay where they are.
void clearBrakeRing();
void pushBrakeRing(ForcePair forces);

// All slots of one side, oldest first (the slot after the most recent pair begins), each value
// in decimal followed by one blank.
std::string brakeCurveLeft();
std::string brakeCurveRight();

} // namespace inspline
