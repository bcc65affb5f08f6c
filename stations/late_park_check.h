#pragma once

#include <cstdint>

namespace inspline {

// The park-brake vehicle check weighs every axle. On a vehicle whose later axles are weighed
// after its last park-brake position (a park brake on axle 2 of three axles), the check waits
// for the last planned weighing, and a failure is shown at the end of the test.
enum class LateParkCheck {
    none,
    awaitingWeights,
    failed,
};
extern LateParkCheck lateParkCheck;

// After the park-brake verdict at pos came back pending: the check waits when no later
// park-brake axle will make it and a weighing after pos is planned.
void deferParkCheck(std::int32_t pos);
// After the weighing at pos has been stored: makes a waiting check once no later weighing is
// planned. A check that still lacks a value is not made, and shows nothing.
void parkCheckAfterWeighing(std::int32_t pos);

} // namespace inspline
