/*
 * Runs the end-of-test position and the idle position. On entry the end station asks the shared
 * late park-brake check once for a failure. If there is one, it shows the park-brake fail text for
 * two seconds of ticks before the end text. Each tick compares the phase's elapsed ticks with
 * multiples of the heartbeat to decide when to move on.
 */
#include "stations/end_of_test_station.h"

#include "config/control_settings.h"
#include "config/registry_settings.h"

#include <cstdint>
#include <string>

namespace inspline {

namespace {

// As long as the driver would read a verdict at the brake tester.
constexpr std::uint32_t lateFailureSeconds = 2;

} // namespace

void EndOfTestStation::showEndText() {
    phase_ = Phase::endText;
    const std::string& finished = controlSettings.guidance.text(Guidance::testFinished);
    seat_.brakeView().showPrompt(finished);
    seat_.restartPhase();
    seat_.setGuideLine1(seat_.test().plate);
    seat_.setGuideLine2(finished);
    seat_.showGuidance();
}

void EndOfTestStation::showLateParkFailure() {
    phase_ = Phase::lateFailure;
    seat_.restartPhase();
    seat_.setGuideLine1(controlSettings.guidance.text(Guidance::parkBrake));
    seat_.setGuideLine2(controlSettings.guidance.text(Guidance::fail));
    seat_.showGuidance();
    seat_.brakeView().showPrompt(seat_.guideLine2());
}

// takeFailure clears the failure it reports, so entering again goes straight to the end text.
void EndOfTestStation::enter() {
    if (lateParkCheck_.takeFailure()) {
        showLateParkFailure();
    } else {
        showEndText();
    }
}

void EndOfTestStation::tick() {
    if (phase_ == Phase::lateFailure) {
        // The product is formed in 64 bits. With a heartbeat of 10 the failure stays until 20
        // ticks have passed, and showEndText restarts the phase so the end text gets its own
        // count.
        if (seat_.phaseElapsed() >=
            std::uint64_t{lateFailureSeconds} * registrySettings.heartbeat) {
            showEndText();
        }
    } else if (seat_.phaseElapsed() > registrySettings.heartbeat) {
        seat_.advance();
        seat_.restartPhase();
        seat_.brakeView().showPrompt(seat_.guideLine2());
    }
}

// Tells the board to stop and reset in between. A heartbeat so large that 17 seconds exceed
// the tick counter never gets there.
void IdleStation::tick() {
    const std::uint64_t e = seat_.phaseElapsed();
    const std::uint64_t hb = registrySettings.heartbeat;
    const std::string blank = "  ";
    // Only an exact match fires, so each step runs on one tick: with a heartbeat of 10 they fall
    // at 170, 180, 190 and 200 ticks.
    if (e == 17 * hb) {
        seat_.send("I");
        seat_.setGuideLine1(blank);
        seat_.showGuidance();
    } else if (e == 18 * hb) {
        seat_.send("5");
        seat_.setGuideLine2(blank);
        seat_.showGuidance();
    } else if (e == 19 * hb) {
        seat_.send("I");
        seat_.setGuideLine1(blank);
        seat_.showGuidance();
    } else if (e == 20 * hb) {
        seat_.send("5");
        seat_.setGuideLine2(blank);
        seat_.showGuidance();
    }
}

} // namespace inspline
