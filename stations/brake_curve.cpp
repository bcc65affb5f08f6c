#include "stations/brake_curve.h"

#include <cstdint>

namespace inspline {

std::array<ForcePair, brakeRingSize> brakeRing{};
std::size_t brakeRingNext = 0;
std::size_t brakeRingLast = 0;

namespace {

std::string curveText(std::int32_t ForcePair::*side) {
    std::string text;
    text.reserve(brakeRingSize * 6);
    for (std::size_t k = 1; k <= brakeRingSize; ++k) {
        text += std::to_string(brakeRing[(brakeRingLast + k) % brakeRingSize].*side);
        text += ' ';
    }
    return text;
}

} // namespace

void clearBrakeRing() {
    brakeRing.fill({});
}

void pushBrakeRing(ForcePair forces) {
    brakeRing[brakeRingNext] = forces;
    brakeRingLast = brakeRingNext;
    brakeRingNext = (brakeRingNext + 1) % brakeRingSize;
}

std::string brakeCurveLeft() {
    return curveText(&ForcePair::left);
}

std::string brakeCurveRight() {
    return curveText(&ForcePair::right);
}

} // namespace inspline
