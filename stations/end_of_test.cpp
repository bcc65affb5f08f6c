/*
 * Ends a test run on the LED screen and the brake form, and keeps the board cycling while the line
 * is idle. On entry the end-of-test station shows a park-brake failure reported by the late park
 * check for two seconds before the end text, or shows the end text at once. One second after the
 * end text it advances the plan. The idle station sends board commands only at four exact second
 * marks of its phase.
 */
#include "stations/end_of_test.h"

#include "comm/controller_connection.h"
#include "config/control_settings.h"
#include "config/registry_settings.h"
#include "guidance/guidance_screen.h"
#include "line/booked_test.h"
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
    lineSession.phaseStart = lineSession.ticks;
    guideLine1 = bookedTest.plate;
    guideLine2 = controlSettings.guidance.text(Guidance::testFinished);
    showGuidance();
}

void showLateParkFailure() {
    stepPhase = lateFailurePhase;
    lineSession.phaseStart = lineSession.ticks;
    guideLine1 = controlSettings.guidance.text(Guidance::parkBrake);
    guideLine2 = controlSettings.guidance.text(Guidance::fail);
    showGuidance();
    bform->promptLabel.setCaption(guideLine2);
}

void enterEndOfTest() {
    // The failure is read from the same late park check to which judgeAndStoreBrake defers pending
    // park verdicts.
    if (currentLateParkCheck().takeFailure()) {
        showLateParkFailure();
    } else {
        showEndText();
    }
}

void endOfTestTick() {
    if (stepPhase == lateFailurePhase) {
        // Example: with heartbeat 10 the failure stays for 20 ticks, and then the end text
        // restarts the phase clock.
        if (lineSession.phaseElapsed() >=
            std::uint64_t{lateFailureSeconds} * registrySettings.heartbeat) {
            showEndText();
        }
    } else if (lineSession.phaseElapsed() > registrySettings.heartbeat) {
        advanceStep();
        lineSession.phaseStart = lineSession.ticks;
        // The prompt is set after advanceStep, from whatever guideLine2 holds at that point.
        bform->promptLabel.setCaption(guideLine2);
    }
}

// Tells the board to stop and reset in between. A heartbeat so large that 17 seconds exceed
// the tick counter never gets there.
void idleTick() {
    // Example: with heartbeat 10 the commands go out at ticks 170, 180, 190 and 200. Equality
    // means each fires on one tick only.
    const std::uint64_t e = lineSession.phaseElapsed();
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

const StationFunctions endOfTestStation{enterEndOfTest, nullptr, endOfTestTick};
const StationFunctions idleStation{nullptr, nullptr, idleTick};

} // namespace inspline
