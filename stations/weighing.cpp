/*
 * Weighs one axle, either as two wheels on the suspension plates or as a whole on the dedicated
 * weigher. Entering stops the board's stream, clears the averaging history and opens the matching
 * window in the settling phase. After the settle time the tick moves to streaming, and it finishes
 * once a stable weight above the axle limit is in. Each "X" line with eight digits is scaled and
 * averaged over the last 16 readings, and any jump or light load restarts the stability timer.
 * Finishing copies the loads into the booked test and stores them.
 */
#include "stations/weighing.h"

#include "comm/controller_connection.h"
#include "comm/line_controller.h"
#include "config/control_settings.h"
#include "config/registry_settings.h"
#include "guidance/guidance_screen.h"
#include "line/booked_test.h"
#include "line/plan_advance.h"
#include "line/session_state.h"
#include "platform/services.h"
#include "stations/brake_form.h"
#include "stations/late_park_check.h"
#include "stations/result_statements.h"
#include "stations/result_store.h"
#include "stations/sus_test_form.h"

#include <cstdlib>
#include <string>

namespace inspline {

Weighing weighing;
std::int32_t axleWeight = 0;

namespace {

constexpr std::size_t historySize = 16;

// Settling after the entry, then streaming. Stored is set before the statement runs, so that a
// statement the database refuses is reported once and not again on every later tick.
constexpr std::uint32_t settlingPhase = 0;
constexpr std::uint32_t streamingPhase = 2;
constexpr std::uint32_t storedPhase = 3;

constexpr std::uint32_t settleSeconds = 2;
constexpr std::uint32_t stableSeconds = 5;
// The board gets this long to stop streaming before the next station talks to it.
constexpr unsigned stopPauseMs = 15;

// A ring of the last 16 scaled readings per side; historyIndex is the slot the next reading
// overwrites.
std::array<std::int32_t, historySize> historyLeft{};
std::array<std::int32_t, historySize> historyRight{};
std::size_t historyIndex = 0;
// Wider than a reading, so that no sum of 16 readings overflows.
std::int64_t sumLeft = 0;
std::int64_t sumRight = 0;
// The total from the previous line, used to measure the step between readings; entry does not
// reset it.
std::int32_t previousTotal = 0;

// The suspension plates weigh each wheel; every other weigher setting is one axle weigher.
bool onPlates() {
    return registrySettings.dedicWeigher == 0;
}

std::int32_t axle() {
    return axleOfPosition(lineSession.position);
}

// Always divides by 16, even before 16 readings have come, because cleared slots count as 0: four
// readings of 400 kg give 1600 / 16 = 100.
std::int32_t average(std::int64_t sum) {
    return static_cast<std::int32_t>(sum / static_cast<std::int64_t>(historySize));
}

void restartStability() {
    lineSession.phaseStart = lineSession.ticks;
    weighing.weighStable = false;
}

void showOnWindow(const std::string& text) {
    if (onPlates()) {
        sustest->promptLabel.setCaption(text);
    } else {
        bform->promptLabel.setCaption(text);
    }
}

void storeWeighing() {
    const std::string n = std::to_string(axle());
    std::string text =
        "update workdata set \"AxleWeight" + n + "\" = " + std::to_string(weighing.weighTotal);
    if (onPlates()) {
        text += ",\"WWeightL" + n + "\" = " + std::to_string(weighing.weighAvgLeft) +
                ",\"WWeightR" + n + "\" = " + std::to_string(weighing.weighAvgRight);
    }
    storeResult(text + whereVehicleRow(bookedTest.plate));
}

void startStreaming() {
    weighing.weighStable = false;
    stepPhase = streamingPhase;
    lineSession.phaseStart = lineSession.ticks;
    sendToController("W");
    showOnWindow(controlSettings.guidance.text(Guidance::weighingStayStill));
    // Cleared so that a weight from an earlier axle cannot pass the finishing test at once.
    axleWeight = 0;
    guideLine1 = controlSettings.guidance.text(Guidance::weighingStayStill);
    showGuidance();
}

void finishWeighing() {
    // The suspension station reads its static wheel loads from these entries of the booked test.
    bookedTest.loads.axle[axle()] = weighing.weighTotal;
    if (onPlates()) {
        bookedTest.loads.wheelLeft[axle()] = weighing.weighAvgLeft;
        bookedTest.loads.wheelRight[axle()] = weighing.weighAvgRight;
    }
    sendToController("I");
    platform::services().sleep(stopPauseMs);
    stepPhase = storedPhase;
    storeWeighing();
    currentLateParkCheck().afterWeighing(lineSession.position);
    advanceStep();
}

// Lines are taken in every phase, not only while streaming; any line that is not an "X" line with
// eight digits is ignored.
void takeLine(const ControllerLine& line) {
    if (line.letter() != 'X' || !line.hasEightDigits()) {
        return;
    }
    weighing.weighSampleLeft =
        scaleWeigh(line.firstNumber(), lineSession.zeros.weighLeft, registrySettings.XScaleL);
    weighing.weighSampleRight =
        scaleWeigh(line.secondNumber(), lineSession.zeros.weighRight, registrySettings.XScaleR);
    // Adds the new reading and drops the one it overwrites, so the old slot must be read here,
    // before the next two lines replace it.
    sumLeft += std::int64_t{weighing.weighSampleLeft} - historyLeft[historyIndex];
    sumRight += std::int64_t{weighing.weighSampleRight} - historyRight[historyIndex];
    historyLeft[historyIndex] = weighing.weighSampleLeft;
    historyRight[historyIndex] = weighing.weighSampleRight;
    historyIndex = (historyIndex + 1) % historySize;

    if (onPlates()) {
        weighing.weighAvgLeft = average(sumLeft);
        weighing.weighAvgRight = average(sumRight);
        weighing.weighTotal =
            saturate32(std::int64_t{weighing.weighAvgLeft} + weighing.weighAvgRight);
        sustest->leftLoadLabel.setCaption(std::to_string(weighing.weighAvgLeft));
        sustest->rightLoadLabel.setCaption(std::to_string(weighing.weighAvgRight));
    } else {
        // The dedicated weigher's total is the average of the first number alone; the second
        // number is kept in its history but not shown.
        weighing.weighTotal = average(sumLeft);
        bform->loadLabel.setCaption(std::to_string(weighing.weighTotal));
    }

    // A step of at least weightStableStep kg from the previous line, or a total at or below
    // axleWeightLimit, restarts the timer and clears weighStable.
    if (std::llabs(std::int64_t{weighing.weighTotal} - previousTotal) >=
        controlSettings.thresholds.weightStableStep) {
        restartStability();
    }
    if (weighing.weighTotal <= controlSettings.thresholds.axleWeightLimit) {
        restartStability();
    }
    previousTotal = weighing.weighTotal;
    // The ticks % 16 test limits the weight on the guidance screen to one tick in 16, though
    // several lines arriving in that tick may each redraw it.
    if (weighing.weighTotal > controlSettings.thresholds.axleWeightLimit &&
        lineSession.ticks % 16 == 0) {
        guideLine2 = std::to_string(weighing.weighTotal) + " kg";
        showGuidance();
    }
    // Once the timer has run stableSeconds times heartbeat ticks without a restart, each further
    // line copies the total to axleWeight.
    if (lineSession.phaseElapsed() >= std::uint64_t{stableSeconds} * registrySettings.heartbeat) {
        axleWeight = weighing.weighTotal;
        weighing.weighStable = true;
    }
}

void enterWeighing() {
    stationKind = axleWeighKind;
    sendToController("I");
    lineController().empty();

    historyLeft.fill(0);
    historyRight.fill(0);
    historyIndex = 0;
    sumLeft = 0;
    sumRight = 0;

    // Setting 3 shows the plate text even though the brake window does the weighing, because
    // onPlates is true only for 0.
    const bool platesText =
        registrySettings.dedicWeigher == 0 || registrySettings.dedicWeigher == 3;
    guideLine1 = axleName[axle()] + " " +
                 (platesText ? controlSettings.guidance.text(Guidance::axleOnPlates)
                             : controlSettings.guidance.text(Guidance::axleOnScale));
    showGuidance();

    if (onPlates()) {
        sustest->leftCurve.clear();
        sustest->rightCurve.clear();
        sustest->leftLoadLabel.setCaption("0");
        sustest->rightLoadLabel.setCaption("0");
        sustest->leftRatioLabel.hide();
        sustest->rightRatioLabel.hide();
        sustest->leftChart.hide();
        sustest->rightChart.hide();
        sustest->show();
    } else {
        Tbform& b = *bform;
        b.show();
        // Entry does not set guideLine2, so the prompt shows whatever an earlier step left there.
        b.promptLabel.setCaption(guideLine2);
        b.OnWeGo.hide();
        b.GiveUp.hide();
        for (platform::Label* label :
             {&b.leftForceLabel, &b.rightForceLabel, &b.leftServiceLabel, &b.rightServiceLabel}) {
            label->setCaption("");
        }
        b.loadLabel.setCaption("0");
        b.leftForceGauge.setProgress(0);
        b.rightForceGauge.setProgress(0);
    }

    stepPhase = settlingPhase;
    lineSession.phaseStart = lineSession.ticks;
}

void weighingLines() {
    forEachControllerLine([](const ControllerLine& line) {
        takeLine(line);
        return true;
    });
}

// Settling lasts settleSeconds times heartbeat ticks from entry. Streaming ends only on a tick,
// after takeLine has set axleWeight and weighStable.
void weighingTick() {
    if (stepPhase == settlingPhase &&
        lineSession.phaseElapsed() >= std::uint64_t{settleSeconds} * registrySettings.heartbeat) {
        startStreaming();
    } else if (stepPhase == streamingPhase &&
               axleWeight > controlSettings.thresholds.axleWeightLimit && weighing.weighStable) {
        finishWeighing();
    }
}

bool weighingStreaming() {
    return stepPhase == streamingPhase;
}

} // namespace

const StationFunctions weighingStation{enterWeighing, weighingLines, weighingTick, nullptr,
                                       weighingStreaming};

} // namespace inspline
