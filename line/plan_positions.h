#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace inspline {

// Plan positions, visited in ascending order; a test plan is a choice of them.
inline constexpr std::int32_t bookedPos = -1; // booked, first advance not made yet
inline constexpr std::int32_t startPos = 0;   // zero query of the line controller
inline constexpr std::int32_t sideSlipPos = 1;
inline constexpr std::int32_t endPos = 32;
inline constexpr std::int32_t sideSlipViewPos = 33; // calibration live views
inline constexpr std::int32_t weigherViewPos = 34;
inline constexpr std::int32_t brakeViewPos = 35;
inline constexpr std::int32_t noTestPos = 36;
inline constexpr std::size_t planSize = 37;

// Station positions by axle, axle 1 first.
inline constexpr std::array<std::int32_t, 6> weighPosOfAxle{6, 11, 16, 19, 22, 25};
inline constexpr std::array<std::int32_t, 6> serviceBrakePosOfAxle{9, 14, 17, 20, 23, 26};
inline constexpr std::array<std::int32_t, 6> parkBrakePosOfAxle{10, 15, 18, 21, 24, 27};
// Left wheel, then right wheel, of axles 1 and 2.
inline constexpr std::array<std::int32_t, 4> suspensionPos{7, 8, 12, 13};

// 1 = the position belongs to the booked test; entry noTestPos is 1 once a test is booked, so
// the search for the next position always stops.
using PlanPositions = std::array<std::uint8_t, planSize>;

// The axle a position concerns: side slip of axles 1..5 at 1..5, then each axle's block of
// weighing, suspension (axles 1 and 2), service and park brake; 0 where none.
constexpr std::int32_t axleOfPosition(std::int32_t pos) {
    if (pos >= sideSlipPos && pos <= 5) {
        return pos;
    }
    struct Block {
        std::int32_t first, last, axle;
    };
    constexpr Block blocks[] = {{6, 10, 1},  {11, 15, 2}, {16, 18, 3},
                                {19, 21, 4}, {22, 24, 5}, {25, 27, 6}};
    for (const Block& b : blocks) {
        if (pos >= b.first && pos <= b.last) {
            return b.axle;
        }
    }
    return 0;
}

} // namespace inspline
