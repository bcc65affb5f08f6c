#include "core/plan_advance.h"

#include "comm/line_controller.h"
#include "core/end_of_test.h"
#include "core/main_form.h"
#include "core/session_state.h"
#include "platform/services.h"
#include "stations/brake_test.h"
#include "stations/late_park_check.h"
#include "stations/side_slip_test.h"
#include "stations/suspension_test.h"
#include "stations/weighing.h"

#include <algorithm>

namespace {

// The board needs this long after "6" before it takes the first zero request.
constexpr unsigned startSettleMs = 100;

bool oneOf(std::int32_t pos, const auto& positions) {
    return std::find(positions.begin(), positions.end(), pos) != positions.end();
}

void enterTestStart() {
    lateParkCheck = LateParkCheck::none;
    sendToController("6");
    platform::services().sleep(startSettleMs);
    zeroQueryState = 0;
    sendToController("S");
}

void enterPosition(std::int32_t pos) {
    if (pos == startPos) {
        enterTestStart();
    } else if (pos == sideSlipPos) {
        enterSideSlip();
    } else if (oneOf(pos, weighPosOfAxle)) {
        enterWeighing();
    } else if (oneOf(pos, suspensionPos)) {
        enterSuspension();
    } else if (oneOf(pos, serviceBrakePosOfAxle) || oneOf(pos, parkBrakePosOfAxle)) {
        enterBrakeStep();
    } else if (pos == endPos) {
        enterEndOfTest();
    }
}

} // namespace

void advanceStep() {
    // Only a running test (-1..32) has a next position. A call at 36 or from a calibration
    // view (33..35) stops at 36 instead of searching past the end of testPlan.
    const std::uint32_t from = static_cast<std::uint32_t>(stepPos) + 1;
    std::int32_t next = from > endPos ? noTestPos : static_cast<std::int32_t>(from);
    while (next < noTestPos && testPlan[next] == 0) {
        ++next;
    }
    stepPos = next;
    if (stepPos > endPos) {
        MainForm->show();
        MainForm->bringToFront();
        return;
    }
    enterPosition(stepPos);
}
