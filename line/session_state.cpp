#include "line/session_state.h"

namespace inspline {

std::uint32_t tickCount;
std::uint32_t phaseStartTick;
std::int32_t stepPos = noTestPos;
std::uint32_t stepPhase;
std::int32_t stationKind;
std::array<std::uint8_t, planSize> testPlan;
std::uint8_t isReinspection;
std::array<std::int32_t, 36> axleOfStep;
std::string plateNumber;
std::string guideLine1;
std::string guideLine2;
std::array<std::string, 7> axleName;

void resetSessionState() {
    tickCount = 0;
    phaseStartTick = 0;
    stepPos = noTestPos;
    stepPhase = 0;
    stationKind = 0;
    testPlan.fill(0);
    isReinspection = 0;
    plateNumber.clear();
}

void fillAxleOfStep() {
    axleOfStep.fill(0);
    // Side slip of axles 1..5.
    for (std::int32_t pos = 1; pos <= 5; ++pos) {
        axleOfStep[pos] = pos;
    }
    // Each axle's block: weighing, suspension (axles 1 and 2), service and park brake.
    struct Block {
        std::int32_t first, last, axle;
    };
    constexpr Block blocks[] = {{6, 10, 1},  {11, 15, 2}, {16, 18, 3},
                                {19, 21, 4}, {22, 24, 5}, {25, 27, 6}};
    for (const Block& b : blocks) {
        for (std::int32_t pos = b.first; pos <= b.last; ++pos) {
            axleOfStep[pos] = b.axle;
        }
    }
}

std::uint32_t phaseElapsed() {
    return tickCount - phaseStartTick;
}

} // namespace inspline
