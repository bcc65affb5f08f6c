/*
 * Turns the booking choices into a position mask, setting each position they call for to 1, and
 * gathers the chosen park-brake axles into a bit mask.
 */
#include "booking/test_plan.h"

namespace inspline {

TestPlan planOf(const TestChoices& choices, std::int32_t dedicWeigher) {
    TestPlan plan;
    auto& p = plan.positions;
    p[noTestPos] = 1;
    if (choices.firstInspection) {
        // At most five axles weigh: axleCount 3 marks axles 1 to 3, and 7 still marks five.
        for (int axle = 0; axle < choices.axleCount && axle < 5; ++axle) {
            p[weighPosOfAxle[axle]] = 1;
        }
    }
    if (choices.suspension && dedicWeigher == 0) {
        for (const std::int32_t pos : suspensionPos) {
            p[pos] = 1;
        }
    }
    if (choices.sideSlip) {
        p[sideSlipPos] = 1;
    }
    for (std::size_t axle = 0; axle < 5; ++axle) {
        if (choices.serviceBrake[axle]) {
            p[serviceBrakePosOfAxle[axle]] = 1;
        }
        // Park axles count only with the park brake chosen; axles 2 and 3 give parkBrakeAxles 6.
        if (choices.parkBrake && choices.parkAxle[axle]) {
            p[parkBrakePosOfAxle[axle]] = 1;
            plan.parkBrakeAxles |= static_cast<std::uint8_t>(1u << axle);
        }
    }
    p[startPos] = 1;
    p[endPos] = 1;
    return plan;
}

} // namespace inspline
