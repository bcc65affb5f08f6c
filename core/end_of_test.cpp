/*
 * Runs the end-of-test step in two phases timed from phaseStartTick. A late park-brake failure,
 * when there is one, is shown for two seconds first; then the end text is shown, after which the
 * plan advances.
 */
#include "core/end_of_test.h"

#include "config/control_settings.h"
#include "core/plan_advance.h"
#include "core/session_state.h"
#include "guidance/guidance_screen.h"
#include "stations/brake_form.h"
#include "stations/late_park_check.h"

namespace {

constexpr std::uint32_t endTextPhase = 0;
constexpr std::uint32_t lateFailurePhase = 1;
// As long as the driver would read a verdict at the brake tester.
constexpr std::uint32_t lateFailureSeconds = 2;

std::uint32_t elapsed() {
    return tickCount - phaseStartTick;
}

void showEndText() {
    stepPhase = endTextPhase;
    bform->Label1.setCaption(promptText[8]);
    phaseStartTick = tickCount;
    guideLine1 = plateNumber;
    guideLine2 = promptText[8];
    showGuidance();
}

void showLateParkFailure() {
    stepPhase = lateFailurePhase;
    phaseStartTick = tickCount;
    guideLine1 = promptText[18];
    guideLine2 = promptText[20];
    showGuidance();
    bform->Label1.setCaption(guideLine2);
}

} // namespace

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
        // The product is widened to 64 bits so that it cannot wrap. At a heartbeat of 100, the
        // failure stays for 200 ticks.
        if (elapsed() >= std::uint64_t{lateFailureSeconds} * heartbeat) {
            showEndText();
        }
    } else if (elapsed() > heartbeat) {
        advanceStep();
        phaseStartTick = tickCount;
        bform->Label1.setCaption(guideLine2);
    }
}
