/*
 * Runs one axle at a time through the roller brake tester as a phase machine. onLine reacts to
 * controller status endings and eight-digit force readings, and tick runs each heartbeat with e,
 * the ticks since the phase clock last restarted. A measurement goes waiting, spin-up, resistance
 * (service brake only), braking, result and leaving; restart() drops back to waiting for a retry
 * or retest. resultTick judges and stores the collected forces once, then the seat advances. Every
 * phase change restarts the phase clock except the step into leaving.
 */
#include "stations/brake_station.h"

#include "config/captions.h"
#include "config/control_settings.h"
#include "config/registry_settings.h"
#include "judgement/brake_verdicts.h"
#include "judgement/float_rounding.h"
#include "line/plan_positions.h"
#include "stations/brake_judgement.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace inspline {

namespace {

// The third stop of the tester before braking gives the position up.
constexpr std::int32_t givenUpAtRestart = 3;
constexpr unsigned giveUpPauseMs = 500;
// Ticks without a rise of the force after which braking is over: the force has stopped at
// 15 % or 65 % of the axle's weight force. Counted in ticks whatever the heartbeat.
constexpr std::uint32_t settleTicksLow = 27;
constexpr std::uint32_t settleTicksHigh = 8;
// The gauges are redrawn only on every 16th tick.
constexpr std::uint32_t gaugeTicks = 16;

// Whether the phase has reached the instant seconds after its start on this tick. With a
// heartbeat that is no multiple of 10, 0.2 s is no whole number of ticks and an instant
// compared for equality would never come: each is taken on the first tick at or after it.
bool reachedNow(std::uint32_t e, double seconds) {
    const double instant = asDouble(registrySettings.heartbeat * seconds);
    const double now = e;
    // Example: heartbeat 12 and 0.2 s give instant 2.4; tick 2 is too early, tick 3 passes both
    // tests, and tick 4 fails the second, so the instant fires once.
    return now >= instant && now - 1 < instant;
}

const std::string& guidance(Guidance id) {
    return controlSettings.guidance.text(id);
}

} // namespace

std::int32_t BrakeStation::axle() const {
    return axleOfPosition(seat_.position());
}

void BrakeStation::prompt(const std::string& text) {
    seat_.brakeView().showPrompt(text);
}

// A gauge shows the wheel's force against its share of the axle's weight force. An axle
// without a weight has nothing to measure against: the gauge stays empty.
int BrakeStation::gaugeProgress(std::int32_t force) const {
    if (axleWeight_ <= 0) {
        return 0;
    }
    // 4.9 N/kg is half of 9.8, the wheel's share of the axle: 1960 N on an 800 kg axle gives
    // 196000/3920 = 50.
    return truncate32(static_cast<double>(std::int64_t{force} * 100) / (axleWeight_ * 4.9));
}

void BrakeStation::enter() {
    const std::int32_t a = axle();
    const std::int32_t pos = seat_.position();
    BookedTest& test = seat_.test();
    axleWeight_ = test.loads.axle[static_cast<std::size_t>(a)];
    // 1.47 and 6.37 are 9.8 times 0.15 and 0.65: a 1000 kg axle gives 1470 N and 6370 N.
    stopLimitLow_ = truncate32(axleWeight_ * 1.47);
    stopLimitHigh_ = truncate32(axleWeight_ * 6.37);
    seat_.setGuideLine1(test.plate);
    service_ = std::find(parkBrakePosOfAxle.begin(), parkBrakePosOfAxle.end(), pos) ==
               parkBrakePosOfAxle.end();
    if (service_) {
        seat_.setGuideLine2(guidance(Guidance::ontoRollers));
    } else {
        // A park brake whose preceding plan position is not planned asks for the axle by its
        // ordinal; otherwise the vehicle is still on the rollers from the service brake.
        seat_.setGuideLine2(test.plan[static_cast<std::size_t>(pos - 1)] == 0
                                ? captions.ordinalWord[static_cast<std::size_t>(a)] +
                                      guidance(Guidance::ontoRollers)
                                : guidance(Guidance::stayOnRollers));
    }
    prompt(seat_.guideLine2());
    seat_.showGuidance();
    seat_.suspensionView().hide();
    BrakeView& view = seat_.brakeView();
    view.startAxle(service_);
    if (registrySettings.dedicWeigher == 0) {
        view.showWheelLoads(loads_.left, loads_.right);
    } else {
        view.showAxleLoad(std::int64_t{loads_.left} + loads_.right);
    }
    // restartCount_ is cleared before restart(), the retest count and stored flag after it.
    // restart() itself touches none of them, so retries within the position keep their counts.
    restartCount_ = 0;
    restart();
    retestCount_ = 0;
    resultStored_ = false;
}

void BrakeStation::restart() {
    phase_ = Phase::waiting;
    // Sends B to the tester and forgets the forces of any earlier attempt; maxForce_ and the
    // difference pair are reset only by startBraking.
    seat_.send("B");
    rolling_.clearHistory();
    curve_.clear();
    maxForceSum_ = 0;
    seat_.restartPhase();
}

// The forces of an earlier axle or measurement must not stand in for a braking phase that
// brings no force: such an axle stores 0 and is judged on that.
void BrakeStation::startBraking() {
    phase_ = Phase::braking;
    seat_.restartPhase();
    brakeDone_ = false;
    lastRiseTick_ = seat_.now();
    maxForceSum_ = 0;
    maxForce_ = {};
    maxDiff_ = 0;
    atMaxDiff_ = {};
}

void BrakeStation::testerStopped() {
    // A tester stop during braking only ends the braking early; the next brakingTick moves to the
    // result.
    if (phase_ == Phase::braking) {
        seat_.restartPhase();
        brakeDone_ = true;
        seat_.setGuideLine2(guidance(Guidance::releaseBrake));
        seat_.showGuidance();
        prompt(seat_.guideLine2());
        return;
    }
    // Any other stop counts as a failed start: the first two restart the measurement, and the
    // third voids the brake test, pauses and moves the seat on.
    ++restartCount_;
    if (restartCount_ < givenUpAtRestart) {
        seat_.setGuideLine2(guidance(Guidance::restarting));
        prompt(seat_.guideLine2());
        restart();
        seat_.showGuidance();
    } else if (restartCount_ == givenUpAtRestart) {
        seat_.setGuideLine1(guidance(Guidance::brakeTestVoid));
        prompt(guidance(Guidance::brakeTestVoid));
        seat_.setGuideLine2("");
        seat_.showGuidance();
        seat_.pause(giveUpPauseMs);
        seat_.advance();
    }
}

void BrakeStation::wheelsOnRollers() {
    phase_ = Phase::spinUp;
    seat_.restartPhase();
    sampleCount_ = 0;
    // Sends 5 to the tester and counts spin-up readings from zero.
    seat_.send("5");
    seat_.setGuideLine1(guidance(Guidance::rollersRunning));
    seat_.showGuidance();
    prompt(guidance(Guidance::rollersRunning));
}

void BrakeStation::wheelOffCentre() {
    seat_.setGuideLine2("wheel on centre");
    restart();
    seat_.showGuidance();
    prompt(seat_.guideLine2());
}

// A startResAfter below 1 ends the spin-up on its first reading instead of never.
void BrakeStation::spinUpReading() {
    ++sampleCount_;
    if (sampleCount_ < controlSettings.timing.spinUpReadings) {
        return;
    }
    if (service_) {
        phase_ = Phase::resistance;
        rolling_.clearLargest();
        sampleCount_ = 0;
        seat_.setGuideLine2(guidance(Guidance::dragTest));
        seat_.restartPhase();
        prompt(seat_.guideLine2());
        seat_.showGuidance();
    } else {
        prompt(guidance(Guidance::pullHandbrake));
        startBraking();
        seat_.setGuideLine1(guidance(Guidance::pullHandbrake));
        seat_.setGuideLine2(std::string(16, ' '));
        seat_.showGuidance();
    }
}

void BrakeStation::brakingReading(ForcePair forces) {
    curve_.push(forces);
    const std::uint32_t now = seat_.now();
    const std::int32_t sum = forces.left + forces.right;
    // The pair with the largest sum, not the largest single side, is the axle's result; a tie
    // keeps the earlier pair and rise tick.
    if (sum > maxForceSum_) {
        maxForce_ = forces;
        lastRiseTick_ = now;
        maxForceSum_ = sum;
        seat_.brakeView().showForces(forces.left, forces.right);
    }
    const std::uint32_t unchanged = now - lastRiseTick_;
    // With stopLimitLow_ 1470 N, a sum above it that has not grown for 28 ticks ends braking;
    // above stopLimitHigh_, 9 quiet ticks are enough.
    if ((unchanged > settleTicksLow && maxForceSum_ > stopLimitLow_) ||
        (unchanged > settleTicksHigh && maxForceSum_ > stopLimitHigh_)) {
        brakeDone_ = true;
        seat_.send("E");
    }
    const std::int32_t diff = std::abs(forces.left - forces.right);
    if (service_ && diff > maxDiff_) {
        maxDiff_ = diff;
        atMaxDiff_ = forces;
    }
    // Gauges follow seat_.now(), not the phase tick e, and redraw when it is a multiple of 16.
    if (now % gaugeTicks == 0) {
        seat_.brakeView().showGauges(gaugeProgress(forces.left), gaugeProgress(forces.right));
    }
}

bool BrakeStation::onLine(const ControllerLine& line) {
    if (line.endsWith("BS")) {
        testerStopped();
    } else if (line.endsWith("BO")) {
        if (phase_ == Phase::waiting) {
            wheelsOnRollers();
        }
    } else if (line.endsWith("BQ")) {
        // BQ is noted only once braking is over; leavingTick acts on it.
        if (phase_ == Phase::result || phase_ == Phase::leaving) {
            vehicleLeft_ = true;
        }
    } else if (line.endsWith("BF")) {
        wheelOffCentre();
    } else if (line.hasEightDigits()) {
        const ForcePair forces = brakeForcesOf(line, seat_.zeroReadings());
        switch (phase_) {
        case Phase::spinUp:
            spinUpReading();
            break;
        case Phase::resistance:
            curve_.push(forces);
            rolling_.take(forces);
            break;
        case Phase::braking:
            brakingReading(forces);
            break;
        default:
            break;
        }
    }
    return true;
}

void BrakeStation::waitTick(std::uint32_t e) {
    // Only in the waiting phase of a retest, exactly five seconds in, is the driver told to
    // release the pedal; the product is taken in 64 bits.
    if (std::uint64_t{e} == std::uint64_t{5} * registrySettings.heartbeat && retestCount_ != 0) {
        seat_.setGuideLine2(guidance(Guidance::releasePedal));
        seat_.setGuideLine1(guidance(Guidance::brakeRetest));
        seat_.showGuidance();
        prompt(seat_.guideLine2());
    }
}

void BrakeStation::resistanceTick(std::uint32_t e) {
    if (e % registrySettings.heartbeat == 0) {
        seat_.setGuideLine2(guidance(Guidance::dragTest) + "  " +
                            std::to_string(e / registrySettings.heartbeat + 1) + " " +
                            captions.secondsWord);
        seat_.showGuidance();
        prompt(seat_.guideLine2());
    }
    // After 4.2 s the largest rolling reading becomes the resistance and braking begins.
    if (e >= asDouble(registrySettings.heartbeat * 4.2)) {
        startBraking();
        resistance_ = rolling_.largest();
        prompt(guidance(Guidance::brakeTest));
        seat_.setGuideLine1(guidance(Guidance::brakeTest));
        seat_.showGuidance();
    }
}

void BrakeStation::brakingTick(std::uint32_t e) {
    if (service_ && e % registrySettings.heartbeat == 0) {
        // Adding 5 carries the second count on from the resistance phase, so braking shows 5 on
        // its first tick.
        seat_.setGuideLine2(std::string(7, ' ') +
                            std::to_string(e / registrySettings.heartbeat + 5));
        seat_.showGuidance();
        prompt(seat_.guideLine2());
    }
    // Braking ends when the forces settle or the tester stops, or after brakeTestSeconds less the
    // 5 s counted before it.
    if (brakeDone_ || e > (std::uint64_t{controlSettings.timing.brakeTestSeconds} - 5) *
                              registrySettings.heartbeat) {
        seat_.setGuideLine2(guidance(Guidance::releaseBrake));
        seat_.showGuidance();
        seat_.restartPhase();
        phase_ = Phase::result;
        // vehicleLeft_ is cleared here, so only a BQ after braking lets the vehicle go.
        vehicleLeft_ = false;
        seat_.send("I");
    }
}

std::uint32_t BrakeStation::judgeAndStore(std::int32_t pos) {
    // Set before storing, so resume treats this position as measured.
    resultStored_ = true;
    const std::int32_t a = axleOfPosition(pos);
    if (service_) {
        seat_.store(ServiceBrakeResult{a, maxForce_.left, maxForce_.right, resistance_.left,
                                       resistance_.right, axleWeight_, atMaxDiff_.left,
                                       atMaxDiff_.right, curve_.left(), curve_.right()});
        return judgeServiceBrake(seat_, pos, maxForce_.left, maxForce_.right);
    }
    seat_.store(ParkBrakeResult{a, maxForce_.left, maxForce_.right});
    const std::uint32_t verdict = judgeParkBrake(seat_, pos);
    // A park check that waits for a later axle is handed to lateParkCheck_ with this position.
    if (verdict == parkCheckPending) {
        lateParkCheck_.defer(pos);
    }
    return verdict;
}

void BrakeStation::showVerdict(std::uint32_t verdict) {
    if (!brakeFailed(verdict)) {
        seat_.setGuideLine2(guidance(Guidance::pass));
    } else {
        ++retestCount_;
        // With ReTestTimes 2, the first failure retests and the second lets the fail stand; a
        // retest restarts, which ends the result phase.
        if (retestCount_ < registrySettings.ReTestTimes) {
            seat_.setGuideLine2(guidance(Guidance::fail) + "  " + guidance(Guidance::retest));
            restart();
        } else {
            seat_.setGuideLine2(guidance(Guidance::fail));
        }
    }
    seat_.showGuidance();
    prompt(seat_.guideLine2());
}

// The four instants of the result phase in order; a retest or an advance at one of them ends
// the phase, and with a heartbeat below 10 several fall on the same tick.
void BrakeStation::resultTick(std::uint32_t e) {
    const std::int32_t pos = seat_.position();
    // showVerdict may restart the measurement and advance moves the seat, so later instants run
    // only while the same position is still in its result phase.
    const auto stillHere = [this, pos] {
        return seat_.position() == pos && phase_ == Phase::result;
    };
    if (reachedNow(e, 0.2)) {
        seat_.setGuideLine1(captions.ordinalWord[static_cast<std::size_t>(axle())] +
                            guidance(Guidance::axle) +
                            (service_ ? guidance(Guidance::brake) : guidance(Guidance::parkBrake)));
        seat_.setGuideLine2(std::to_string(maxForce_.left) + "  " +
                            std::to_string(maxForce_.right));
        seat_.showGuidance();
        prompt(seat_.guideLine2());
    }
    if (reachedNow(e, 0.4)) {
        showVerdict(judgeAndStore(pos));
    }
    if (stillHere() && reachedNow(e, 0.5)) {
        seat_.send("T");
    }
    if (stillHere() && reachedNow(e, 1.7)) {
        // The vehicle stays on the rollers for the park brake of the same axle.
        if (service_ && seat_.test().plan[static_cast<std::size_t>(pos + 1)] != 0) {
            seat_.advance();
        } else {
            // Leaving starts without restarting the phase clock, so leavingTick's e keeps counting
            // from the start of the result phase.
            seat_.send("6");
            phase_ = Phase::leaving;
        }
    }
}

void BrakeStation::leavingTick(std::uint32_t e) {
    // Each prompt instant is a single tick compared for equality: with heartbeat 10 and 2.5 s, tip
    // is tick 25 and tipAgain tick 30.
    const std::int64_t tip =
        truncate32(registrySettings.heartbeat * double{controlSettings.timing.driveOffTipSeconds});
    const std::int64_t tipAgain =
        std::int64_t{truncate32(controlSettings.timing.driveOffTipSeconds + 0.6)} *
        std::int64_t{registrySettings.heartbeat};
    if (e == tip || e == tipAgain) {
        seat_.setGuideLine2(guidance(Guidance::driveOff));
        prompt(seat_.guideLine2());
        seat_.showGuidance();
    } else if (vehicleLeft_ || e > std::uint64_t{controlSettings.timing.vehicleGoneSeconds} *
                                       registrySettings.heartbeat) {
        seat_.advance();
    }
}

void BrakeStation::tick() {
    const std::uint32_t e = seat_.phaseElapsed();
    switch (phase_) {
    case Phase::waiting:
        waitTick(e);
        break;
    case Phase::resistance:
        resistanceTick(e);
        break;
    case Phase::braking:
        brakingTick(e);
        break;
    case Phase::result:
        resultTick(e);
        break;
    case Phase::leaving:
        leavingTick(e);
        break;
    default:
        break;
    }
}

bool BrakeStation::resume() {
    // Without a stored result the position has nothing to resume and reports false.
    if (!resultStored_) {
        return false;
    }
    // Leaving re-sends 6. The result phase needs nothing, since its instants follow the phase
    // clock. Any other phase is a retest broken off, and it restarts.
    if (phase_ == Phase::leaving) {
        seat_.send("6");
    } else if (phase_ != Phase::result) {
        restart();
    }
    return true;
}

} // namespace inspline
