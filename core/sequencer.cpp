#include "core/sequencer.h"

#include "comm/line_controller.h"
#include "core/end_of_test.h"
#include "core/plan_advance.h"
#include "core/session_state.h"
#include "guidance/guidance_screen.h"
#include "stations/brake_test.h"
#include "stations/side_slip_test.h"
#include "stations/weighing.h"

#include <algorithm>
#include <string>

namespace {

bool oneOf(std::int32_t pos, const auto& positions) {
    return std::find(positions.begin(), positions.end(), pos) != positions.end();
}

std::uint32_t elapsed() {
    return tickCount - phaseStartTick;
}

// Blanks the LED screen some time after a test, telling the board to stop and reset in
// between. A heartbeat so large that 17 seconds exceed the tick counter never gets there.
void idleTick() {
    const std::uint64_t e = elapsed();
    const std::uint64_t hb = heartbeat;
    const std::string blank = "  ";
    if (e == 17 * hb) {
        sendToController("I");
        guideLine1 = blank;
        showGuidance();
    } else if (e == 18 * hb) {
        sendToController("5");
        guideLine2 = blank;
        showGuidance();
    } else if (e == 19 * hb) {
        sendToController("I");
        guideLine1 = blank;
        showGuidance();
    } else if (e == 20 * hb) {
        sendToController("5");
        guideLine2 = blank;
        showGuidance();
    }
}

} // namespace

void sequencerTick() {
    ++tickCount;
    const auto pos = static_cast<std::uint32_t>(stepPos);
    if (pos > noTestPos) {
        return;
    }
    if (pos >= 1 && pos <= 5) {
        sideSlipTick();
    } else if (oneOf(stepPos, weighPosOfAxle)) {
        weighingTick();
    } else if (oneOf(stepPos, serviceBrakePosOfAxle) || oneOf(stepPos, parkBrakePosOfAxle)) {
        brakeTick();
    } else if (stepPos == endPos) {
        endOfTestTick();
    } else if (stepPos == noTestPos) {
        idleTick();
    }
}
