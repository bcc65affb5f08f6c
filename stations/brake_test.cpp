/*
 * Runs one axle through the roller brake tester as a service or park brake measurement and stores
 * its verdict. Controller lines come in through onBrakeLine: suffix lines switch phases, and
 * eight-digit value lines feed the spin-up count, the resistance maxima or the braking maxima.
 * Sequencer ticks come in through brakeTick, which times each phase from lineSession.phaseStart.
 * The functions share brakeMeasurement, axleWeight, stepPhase and the guide lines, and each phase
 * change resets phaseStart. enterBrakeStep must run first, because it sets the stop limits and the
 * station kind that every later step reads.
 */
#include "stations/brake_test.h"

#include "comm/controller_connection.h"
#include "config/captions.h"
#include "config/control_settings.h"
#include "config/registry_settings.h"
#include "guidance/guidance_screen.h"
#include "judgement/brake_verdicts.h"
#include "judgement/float_rounding.h"
#include "line/booked_test.h"
#include "line/plan_advance.h"
#include "line/session_state.h"
#include "platform/services.h"
#include "stations/brake_curve.h"
#include "stations/brake_forces.h"
#include "stations/brake_form.h"
#include "stations/brake_judgement.h"
#include "stations/brake_statements.h"
#include "stations/late_park_check.h"
#include "stations/rolling_resistance.h"
#include "stations/station_table.h"
#include "stations/sus_test_form.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace inspline {

BrakeMeasurement brakeMeasurement;
std::int32_t axleWeight = 0;

namespace {

// The third stop of the tester before braking gives the position up.
constexpr std::int32_t givenUpAtRestart = 3;
// Milliseconds that the void-test text stays shown before the plan advances.
constexpr unsigned giveUpPauseMs = 500;
// Ticks without a rise of the force after which braking is over: the force has stopped at
// 15 % or 65 % of the axle's weight force. Counted in ticks whatever the heartbeat.
constexpr std::uint32_t settleTicksLow = 27;
constexpr std::uint32_t settleTicksHigh = 8;
// The gauges are redrawn only on every 16th tick.
constexpr std::uint32_t gaugeTicks = 16;

bool atServiceBrake() {
    return stationKind == serviceBrakeKind;
}

// The index that both bookedTest.loads.axle and captions.ordinalWord are read with.
std::int32_t axle() {
    return axleOfPosition(lineSession.position);
}

void prompt(const std::string& text) {
    bform->promptLabel.setCaption(text);
}

// Whether the phase has reached the instant seconds after its start on this tick. With a
// heartbeat that is no multiple of 10, 0.2 s is no whole number of ticks and an instant
// compared for equality would never come: each is taken on the first tick at or after it.
bool reachedNow(std::uint32_t e, double seconds) {
    // Example: with heartbeat 25, the instant for 0.2 s is 5.0, so e = 5 gives true and e = 6
    // fails 6 - 1 < 5. With heartbeat 12 the instant is 2.4, so only e = 3 gives true.
    const double instant = asDouble(registrySettings.heartbeat * seconds);
    const double now = e;
    return now >= instant && now - 1 < instant;
}

// A gauge shows the wheel's force against its share of the axle's weight force. An axle
// without a weight has nothing to measure against: the gauge stays empty.
int gaugeProgress(std::int32_t force) {
    if (axleWeight <= 0) {
        return 0;
    }
    // 4.9 N/kg is half of 9.8, the weight force of one wheel. Example: axleWeight 1000 and force
    // 2450 give 245000 / 4900 = 50. The product is taken in 64 bits so that force * 100 cannot
    // overflow.
    return truncate32(static_cast<double>(std::int64_t{force} * 100) / (axleWeight * 4.9));
}

void showWheelLoads() {
    Tbform& form = *bform;
    const LatestLoads& loads = currentLatestLoads();
    platform::Bounds bounds = form.loadLabel.bounds();
    // With dedicWeigher 0 each wheel's load gets its own label; otherwise one moved label shows
    // their sum, taken in 64 bits.
    if (registrySettings.dedicWeigher == 0) {
        bounds.left = 328;
        form.loadLabel.setBounds(bounds);
        form.loadLabel.setCaption(std::to_string(loads.left));
        form.rightLoadLabel.setCaption(std::to_string(loads.right));
        form.rightLoadLabel.show();
    } else {
        form.rightLoadLabel.hide();
        bounds.left = 456;
        form.loadLabel.setBounds(bounds);
        form.loadLabel.setCaption(std::to_string(std::int64_t{loads.left} + loads.right));
    }
}

// The forces of an earlier axle or measurement must not stand in for a braking phase that
// brings no force: such an axle stores 0 and is judged on that.
void startBraking() {
    stepPhase = brakingPhase;
    lineSession.phaseStart = lineSession.ticks;
    brakeMeasurement.brakeDone = false;
    // Setting this to the phase start makes the settle count run from the first reading even when
    // the force never rises.
    brakeMeasurement.lastRiseTick = lineSession.ticks;
    brakeMeasurement.maxForceSum = 0;
    brakeMeasurement.maxForceLeft = 0;
    brakeMeasurement.maxForceRight = 0;
    brakeMeasurement.maxDiff = 0;
    brakeMeasurement.leftAtMaxDiff = 0;
    brakeMeasurement.rightAtMaxDiff = 0;
}

void testerStopped() {
    // A stop during braking is the normal end: brakeDone makes brakingTick move to the result
    // phase on its next tick.
    if (stepPhase == brakingPhase) {
        lineSession.phaseStart = lineSession.ticks;
        brakeMeasurement.brakeDone = true;
        guideLine2 = controlSettings.guidance.text(Guidance::releaseBrake);
        showGuidance();
        prompt(guideLine2);
        return;
    }
    // Example: the first and second stops before braking restart the test, and the third voids it
    // and advances the plan. A count above givenUpAtRestart does nothing, and enterBrakeStep
    // zeroes the count for each position.
    ++brakeMeasurement.brakeRestartCount;
    if (brakeMeasurement.brakeRestartCount < givenUpAtRestart) {
        guideLine2 = controlSettings.guidance.text(Guidance::restarting);
        prompt(guideLine2);
        restartBrakeTest();
        showGuidance();
    } else if (brakeMeasurement.brakeRestartCount == givenUpAtRestart) {
        guideLine1 = controlSettings.guidance.text(Guidance::brakeTestVoid);
        prompt(guideLine1);
        guideLine2.clear();
        showGuidance();
        platform::services().sleep(giveUpPauseMs);
        advanceStep();
    }
}

void wheelsOnRollers() {
    // Reached only from the wait phase, because onBrakeLine checks the phase. The sample count
    // starts again from zero.
    stepPhase = brakeSpinUpPhase;
    lineSession.phaseStart = lineSession.ticks;
    brakeMeasurement.brakeSampleCount = 0;
    sendToController("5");
    guideLine1 = controlSettings.guidance.text(Guidance::rollersRunning);
    showGuidance();
    prompt(guideLine1);
}

void wheelOffCentre() {
    guideLine2 = "wheel on centre";
    // The measurement starts over from the wait phase, and the restart count is not raised.
    restartBrakeTest();
    showGuidance();
    prompt(guideLine2);
}

// A startResAfter below 1 ends the spin-up on its first reading instead of never.
void spinUpReading() {
    ++brakeMeasurement.brakeSampleCount;
    // Example: with spinUpReadings 10 the tenth value line ends the spin-up. A service brake then
    // measures rolling resistance, and a park brake goes straight to braking.
    if (brakeMeasurement.brakeSampleCount < controlSettings.timing.spinUpReadings) {
        return;
    }
    if (atServiceBrake()) {
        stepPhase = brakeResistancePhase;
        resMaxLeft = 0;
        resMaxRight = 0;
        brakeMeasurement.brakeSampleCount = 0;
        brakeRingNext = 0;
        guideLine2 = controlSettings.guidance.text(Guidance::dragTest);
        lineSession.phaseStart = lineSession.ticks;
        prompt(guideLine2);
        showGuidance();
    } else {
        prompt(controlSettings.guidance.text(Guidance::pullHandbrake));
        stationKind = parkBrakeKind;
        startBraking();
        guideLine1 = controlSettings.guidance.text(Guidance::pullHandbrake);
        // Sixteen spaces blank the second guide line.
        guideLine2 = std::string(16, ' ');
        showGuidance();
    }
}

void resistanceReading(ForcePair forces) {
    pushBrakeRing(forces);
    const ForcePair averaged = averagedResistance(forces);
    // The maxima are of the averaged values. They reach brakeMeasurement only when resistanceTick
    // starts braking.
    resMaxLeft = std::max(resMaxLeft, averaged.left);
    resMaxRight = std::max(resMaxRight, averaged.right);
}

void brakingReading(ForcePair forces) {
    pushBrakeRing(forces);
    Tbform& form = *bform;
    const std::int32_t sum = forces.left + forces.right;
    // The comparison is strict, so a sum equal to the maximum leaves lastRiseTick alone and a
    // plateau counts toward settling.
    if (sum > brakeMeasurement.maxForceSum) {
        brakeMeasurement.maxForceLeft = forces.left;
        brakeMeasurement.maxForceRight = forces.right;
        brakeMeasurement.lastRiseTick = lineSession.ticks;
        brakeMeasurement.maxForceSum = sum;
        form.leftForceLabel.setCaption(std::to_string(forces.left));
        form.rightForceLabel.setCaption(std::to_string(forces.right));
    }
    const std::uint32_t unchanged = lineSession.ticks - brakeMeasurement.lastRiseTick;
    // Example with axleWeight 1000: the limits are 1470 N and 6370 N, so a sum of 3000 held for 28
    // ticks ends braking, and a sum of 7000 ends it after 9 ticks. A sum at or below 1470 is never
    // ended here; only the timeout in brakingTick ends it.
    if ((unchanged > settleTicksLow &&
         brakeMeasurement.maxForceSum > brakeMeasurement.stopLimitLow) ||
        (unchanged > settleTicksHigh &&
         brakeMeasurement.maxForceSum > brakeMeasurement.stopLimitHigh)) {
        brakeMeasurement.brakeDone = true;
        sendToController("E");
    }
    const std::int32_t diff = std::abs(forces.left - forces.right);
    // Only a service brake records the largest side difference.
    if (atServiceBrake() && diff > brakeMeasurement.maxDiff) {
        brakeMeasurement.maxDiff = diff;
        brakeMeasurement.leftAtMaxDiff = forces.left;
        brakeMeasurement.rightAtMaxDiff = forces.right;
    }
    // This runs per reading, so a tick with no reading skips its redraw and several readings on
    // one tick redraw more than once.
    if (lineSession.ticks % gaugeTicks == 0) {
        form.leftForceGauge.setProgress(gaugeProgress(forces.left));
        form.rightForceGauge.setProgress(gaugeProgress(forces.right));
    }
}

void valueLine(const ControllerLine& line) {
    // The forces are decoded for every value line, even in phases that ignore them.
    const ForcePair forces = brakeForcesOf(line);
    switch (stepPhase) {
    case brakeSpinUpPhase:
        spinUpReading();
        break;
    case brakeResistancePhase:
        resistanceReading(forces);
        break;
    case brakingPhase:
        brakingReading(forces);
        break;
    default:
        break;
    }
}

void waitTick(std::uint32_t e) {
    // The product is taken in 64 bits. The retest prompt appears only while a retest is pending,
    // at 5 s into the wait.
    if (std::uint64_t{e} == std::uint64_t{5} * registrySettings.heartbeat &&
        brakeMeasurement.brakeRetestCount != 0) {
        guideLine2 = controlSettings.guidance.text(Guidance::releasePedal);
        guideLine1 = controlSettings.guidance.text(Guidance::brakeRetest);
        showGuidance();
        prompt(guideLine2);
    }
}

void resistanceTick(std::uint32_t e) {
    if (e % registrySettings.heartbeat == 0) {
        // The text shows e / heartbeat + 1, so the first second reads 1.
        guideLine2 = controlSettings.guidance.text(Guidance::dragTest) + "  " +
                     std::to_string(e / registrySettings.heartbeat + 1) + " " +
                     captions.secondsWord;
        showGuidance();
        prompt(guideLine2);
    }
    // Example: with heartbeat 10 braking starts at e = 42, and the resistance maxima are stored at
    // that moment.
    if (e >= asDouble(registrySettings.heartbeat * 4.2)) {
        startBraking();
        brakeMeasurement.resistanceLeft = resMaxLeft;
        brakeMeasurement.resistanceRight = resMaxRight;
        prompt(controlSettings.guidance.text(Guidance::brakeTest));
        guideLine1 = controlSettings.guidance.text(Guidance::brakeTest);
        showGuidance();
    }
}

void brakingTick(std::uint32_t e) {
    if (atServiceBrake() && e % registrySettings.heartbeat == 0) {
        // Example: with heartbeat 10 and e = 30 the display shows 8.
        guideLine2 = std::string(7, ' ') + std::to_string(e / registrySettings.heartbeat + 5);
        showGuidance();
        prompt(guideLine2);
    }
    // Example: with brakeTestSeconds 20 and heartbeat 10, braking that never settles ends once e
    // passes 150.
    if (brakeMeasurement.brakeDone ||
        e > (std::uint64_t{controlSettings.timing.brakeTestSeconds} - 5) *
                registrySettings.heartbeat) {
        guideLine2 = controlSettings.guidance.text(Guidance::releaseBrake);
        showGuidance();
        lineSession.phaseStart = lineSession.ticks;
        stepPhase = brakeResultPhase;
        // Cleared here; onBrakeLine sets it only in the result or leaving phase.
        brakeMeasurement.vehicleLeft = false;
        sendToController("I");
    }
}

void showVerdict(std::uint32_t verdict) {
    // Each failed verdict raises the retest count. Example: with ReTestTimes 2 the first failure
    // retests and sends the phase back to wait, and the second failure stands.
    if (!brakeFailed(verdict)) {
        guideLine2 = controlSettings.guidance.text(Guidance::pass);
    } else {
        guideLine2 = controlSettings.guidance.text(Guidance::fail);
        ++brakeMeasurement.brakeRetestCount;
        if (brakeMeasurement.brakeRetestCount < registrySettings.ReTestTimes) {
            guideLine2 += "  " + controlSettings.guidance.text(Guidance::retest);
            restartBrakeTest();
        }
    }
    showGuidance();
    prompt(guideLine2);
}

// The four instants of the result phase in order; a retest or an advance at one of them ends
// the phase, and with a heartbeat below 10 several fall on the same tick.
void resultTick(std::uint32_t e) {
    const std::int32_t pos = lineSession.position;
    // True only while neither a retest nor an advance at an earlier instant has ended the phase.
    const auto stillHere = [pos] {
        return lineSession.position == pos && stepPhase == brakeResultPhase;
    };
    if (reachedNow(e, 0.2)) {
        guideLine1 = captions.ordinalWord[axle()] + controlSettings.guidance.text(Guidance::axle) +
                     (atServiceBrake() ? controlSettings.guidance.text(Guidance::brake)
                                       : controlSettings.guidance.text(Guidance::parkBrake));
        guideLine2 = std::to_string(brakeMeasurement.maxForceLeft) + "  " +
                     std::to_string(brakeMeasurement.maxForceRight);
        showGuidance();
        prompt(guideLine2);
    }
    if (reachedNow(e, 0.4)) {
        // This judges position pos, which was taken before any instant could move the plan.
        showVerdict(judgeAndStoreBrake(pos));
    }
    if (stillHere() && reachedNow(e, 0.5)) {
        sendToController("T");
    }
    if (stillHere() && reachedNow(e, 1.7)) {
        // The vehicle stays on the rollers for the park brake of the same axle.
        if (atServiceBrake() && bookedTest.plan[pos + 1] != 0) {
            advanceStep();
        } else {
            sendToController("6");
            // phaseStart is not reset here, so leavingTick counts from the start of the result
            // phase.
            stepPhase = brakeLeavingPhase;
        }
    }
}

void leavingTick(std::uint32_t e) {
    // Example: with heartbeat 10 and driveOffTipSeconds 2.5, tip is 25 and tipAgain is 3 * 10 =
    // 30. Both are measured from the result phase start and compared for equality.
    const std::int64_t tip =
        truncate32(registrySettings.heartbeat * double{controlSettings.timing.driveOffTipSeconds});
    const std::int64_t tipAgain =
        std::int64_t{truncate32(controlSettings.timing.driveOffTipSeconds + 0.6)} *
        std::int64_t{registrySettings.heartbeat};
    if (e == tip || e == tipAgain) {
        guideLine2 = controlSettings.guidance.text(Guidance::driveOff);
        prompt(guideLine2);
        showGuidance();
    } else if (brakeMeasurement.vehicleLeft ||
               e > std::uint64_t{controlSettings.timing.vehicleGoneSeconds} *
                       registrySettings.heartbeat) {
        advanceStep();
    }
}

void enterBrakeStep() {
    const std::int32_t a = axle();
    Tbform& form = *bform;
    axleWeight = bookedTest.loads.axle[a];
    // The factors are 9.8 N/kg times 15 % and 65 %. Example: 1000 kg gives 1470 N and 6370 N.
    brakeMeasurement.stopLimitLow = truncate32(axleWeight * 1.47);
    brakeMeasurement.stopLimitHigh = truncate32(axleWeight * 6.37);
    form.leftServiceLabel.show();
    form.rightServiceLabel.show();
    guideLine1 = bookedTest.plate;
    // A position listed in parkBrakePosOfAxle is a park brake. If the plan position before it is
    // not booked, the driver is told to drive the ordinal axle onto the rollers; otherwise the
    // vehicle stays on from the service brake.
    if (std::find(parkBrakePosOfAxle.begin(), parkBrakePosOfAxle.end(), lineSession.position) ==
        parkBrakePosOfAxle.end()) {
        stationKind = serviceBrakeKind;
        guideLine2 = controlSettings.guidance.text(Guidance::ontoRollers);
    } else {
        stationKind = parkBrakeKind;
        guideLine2 =
            bookedTest.plan[lineSession.position - 1] == 0
                ? captions.ordinalWord[a] + controlSettings.guidance.text(Guidance::ontoRollers)
                : controlSettings.guidance.text(Guidance::stayOnRollers);
        form.leftServiceLabel.hide();
        form.rightServiceLabel.hide();
    }
    prompt(guideLine2);
    showGuidance();
    form.OnWeGo.hide();
    form.GiveUp.hide();
    for (platform::Label* label : {&form.leftForceLabel, &form.rightForceLabel,
                                   &form.leftServiceLabel, &form.rightServiceLabel}) {
        label->setCaption(" ");
    }
    form.leftForceGauge.setProgress(0);
    form.rightForceGauge.setProgress(0);
    sustest->hide();
    form.show();
    showWheelLoads();
    // Both counts and resultStored start afresh for each position, so counts from an earlier
    // position cannot void or limit this one.
    brakeMeasurement.brakeRestartCount = 0;
    restartBrakeTest();
    brakeMeasurement.brakeRetestCount = 0;
    brakeMeasurement.resultStored = false;
}

// After its result the position carries on: in the result phase its instants come as they
// would have, the vehicle is asked again to leave, and a retest that the loss broke off starts
// over with its counts kept.
bool resumeBrake() {
    if (!brakeMeasurement.resultStored) {
        return false;
    }
    // In the leaving phase the request to leave is sent again. In the result phase nothing is
    // done, and its instants continue from the shifted phase start. Any other phase is a retest,
    // which starts over.
    if (stepPhase == brakeLeavingPhase) {
        sendToController("6");
    } else if (stepPhase != brakeResultPhase) {
        restartBrakeTest();
    }
    return true;
}

bool brakeStreaming() {
    // These are the phases whose progress comes from value lines.
    return stepPhase == brakeSpinUpPhase || stepPhase == brakeResistancePhase ||
           stepPhase == brakingPhase;
}

} // namespace

void restartBrakeTest() {
    // Returns to the wait phase and clears the histories and maxForceSum. The restart and retest
    // counts are kept, so a retest still counts toward ReTestTimes.
    stepPhase = brakeWaitPhase;
    sendToController("B");
    clearResistanceHistory();
    clearBrakeRing();
    brakeMeasurement.maxForceSum = 0;
    lineSession.phaseStart = lineSession.ticks;
}

void onBrakeLine(const ControllerLine& line) {
    // The suffix checks come before the value-line check. BO acts only in the wait phase, and BQ
    // acts only in the result or leaving phase.
    if (line.endsWith("BS")) {
        testerStopped();
    } else if (line.endsWith("BO")) {
        if (stepPhase == brakeWaitPhase) {
            wheelsOnRollers();
        }
    } else if (line.endsWith("BQ")) {
        if (stepPhase == brakeResultPhase || stepPhase == brakeLeavingPhase) {
            brakeMeasurement.vehicleLeft = true;
        }
    } else if (line.endsWith("BF")) {
        wheelOffCentre();
    } else if (line.hasEightDigits()) {
        valueLine(line);
    }
}

namespace {

void brakeLines() {
    forEachControllerLine([](const ControllerLine& line) {
        onBrakeLine(line);
        return true;
    });
}

void brakeTick() {
    // The spin-up phase has no timing here; only its readings move it on.
    const std::uint32_t e = lineSession.phaseElapsed();
    switch (stepPhase) {
    case brakeWaitPhase:
        waitTick(e);
        break;
    case brakeResistancePhase:
        resistanceTick(e);
        break;
    case brakingPhase:
        brakingTick(e);
        break;
    case brakeResultPhase:
        resultTick(e);
        break;
    case brakeLeavingPhase:
        leavingTick(e);
        break;
    default:
        break;
    }
}

} // namespace

std::uint32_t judgeAndStoreBrake(std::int32_t pos) {
    // resultStored is set before storing, for either brake kind, so resumeBrake treats the
    // position as measured from now on.
    if (stationKind == serviceBrakeKind || stationKind == parkBrakeKind) {
        brakeMeasurement.resultStored = true;
    }
    if (stationKind == serviceBrakeKind) {
        storeServiceBrake(pos);
        return judgeServiceBrake(currentSeat(), pos);
    }
    if (stationKind == parkBrakeKind) {
        storeParkBrake(pos);
        const std::uint32_t verdict = judgeParkBrake(currentSeat(), pos);
        // A pending park verdict is handed to the late park check, which the end-of-test station
        // asks for a failure.
        if (verdict == parkCheckPending) {
            currentLateParkCheck().defer(pos);
        }
        return verdict;
    }
    return notABrakeStation;
}

const StationFunctions brakeStation{enterBrakeStep, brakeLines, brakeTick, resumeBrake,
                                    brakeStreaming};

} // namespace inspline
