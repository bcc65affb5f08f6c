#include "stations/end_of_test.h"

#include "comm/controller_connection.h"
#include "config/control_settings.h"
#include "config/registry_settings.h"
#include "guidance/guidance_screen.h"
#include "line/plan_advance.h"
#include "line/session_state.h"
#include "stations/brake_form.h"
#include "stations/late_park_check.h"

#include <string>

namespace inspline {

namespace {

constexpr std::uint32_t endTextPhase = 0;
constexpr std::uint32_t lateFailurePhase = 1;
// As long as the driver would read a verdict at the brake tester.
constexpr std::uint32_t lateFailureSeconds = 2;

void showEndText() {
    stepPhase = endTextPhase;
    bform->promptLabel.setCaption(controlSettings.guidance.text(Guidance::testFinished));
    phaseStartTick = tickCount;
    guideLine1 = plateNumber;
    guideLine2 = controlSettings.guidance.text(Guidance::testFinished);
    showGuidance();
}

void showLateParkFailure() {
    stepPhase = lateFailurePhase;
    phaseStartTick = tickCount;
    guideLine1 = controlSettings.guidance.text(Guidance::parkBrake);
    guideLine2 = controlSettings.guidance.text(Guidance::fail);
    showGuidance();
    bform->promptLabel.setCaption(guideLine2);
}

void enterEndOfTest() {
    if (lateParkCheck == LateParkCheck::failed) {
        lateParkCheck = LateParkCheck::none;
        showLateParkFailure();
    } else {
        showEndText();
    }
}

void endOfTestTick() {
    if (stepPhase == lateFailurePhase) {
        if (phaseElapsed() >= std::uint64_t{lateFailureSeconds} * registrySettings.heartbeat) {
            showEndText();
        }
    } else if (phaseElapsed() > registrySettings.heartbeat) {
        advanceStep();
        phaseStartTick = tickCount;
        bform->promptLabel.setCaption(guideLine2);
    }
}

// Tells the board to stop and reset in between. A heartbeat so large that 17 seconds exceed
// the tick counter never gets there.
void idleTick() {
    const std::uint64_t e = phaseElapsed();
    const std::uint64_t hb = registrySettings.heartbeat;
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

const Station endOfTestStation{enterEndOfTest, nullptr, endOfTestTick};
const Station idleStation{nullptr, nullptr, idleTick};

} // namespace inspline
