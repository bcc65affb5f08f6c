#include "stations/suspension_test.h"

#include "comm/controller_connection.h"
#include "comm/line_controller.h"
#include "config/control_settings.h"
#include "config/decimal_text.h"
#include "config/registry_settings.h"
#include "guidance/guidance_screen.h"
#include "line/booked_test.h"
#include "line/plan_advance.h"
#include "line/session_state.h"
#include "platform/services.h"
#include "stations/result_statements.h"
#include "stations/result_store.h"
#include "stations/sus_test_form.h"
#include "stations/weighing.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace inspline {

std::array<std::int16_t, suspSampleCapacity> suspSamples{};
std::int32_t suspSampleCount = 0;
float suspTime = 0;
std::int32_t suspMin = 0;
std::array<float, 4> absorbRatio{};

namespace {

// The weigher's stream may still be arriving when the run of a wheel after a weighing begins;
// its value lines end in four digits too, but they are no load samples of the plate.
bool isWeigherValueLine(const ControllerLine& line) {
    return line.letter() == 'X' && line.hasEightDigits();
}

constexpr std::uint32_t measuringPhase = 0;
constexpr std::uint32_t donePhase = 1;

// Curve time from one sample to the next, seconds.
constexpr float sampleSeconds = 0.001944444f;
// Loads below this are shaking noise, not the wheel's lowest load.
constexpr std::int32_t suspMinFloor = 5;
// The board needs this long after "I" before it takes the start of a left wheel.
constexpr unsigned stopPauseMs = 100;

// The wheel of a plan position: L1, R1, L2, R2.
std::size_t wheelOf(std::int32_t pos) {
    return static_cast<std::size_t>(std::find(suspensionPos.begin(), suspensionPos.end(), pos) -
                                    suspensionPos.begin());
}

bool isLeft(std::size_t wheel) {
    return wheel % 2 == 0;
}

std::int32_t axleOf(std::size_t wheel) {
    return static_cast<std::int32_t>(wheel / 2 + 1);
}

std::int32_t staticLoad(std::size_t wheel) {
    const std::int32_t a = axleOf(wheel);
    return isLeft(wheel) ? bookedTest.loads.wheelLeft[a] : bookedTest.loads.wheelRight[a];
}

platform::Label& ratioLabel(std::size_t wheel) {
    return isLeft(wheel) ? sustest->leftRatioLabel : sustest->rightRatioLabel;
}

std::string seriesText() {
    std::string text;
    for (std::int32_t i = 0; i < suspSeriesMost && suspSamples[i] != 0; ++i) {
        text += std::to_string(suspSamples[i]) + " ";
    }
    return text;
}

const char* const wheelColumn[] = {"L1", "R1", "L2", "R2"};

std::string ratioStatements(const std::string& table, std::size_t wheel, float ratio,
                            const std::string& series, const std::string& where,
                            const std::string& whereSeries) {
    const std::string w = wheelColumn[wheel];
    return "update " + table + " set \"Absorb" + w + "\"=" + oneDecimalText(ratio) + where +
           " update " + table + " set \"SuspSer" + w + "\"='" + series + "'" + whereSeries;
}

std::string imbalanceStatement(const std::string& table, const std::string& where) {
    return "update " + table +
           " set \"AbsorbX1\"=" + oneDecimalText(absorbImbalance(absorbRatio[0], absorbRatio[1])) +
           ",\"AbsorbX2\"=" + oneDecimalText(absorbImbalance(absorbRatio[2], absorbRatio[3])) +
           where;
}

void takeSample(std::size_t wheel, std::int32_t raw) {
    const bool left = isLeft(wheel);
    const std::int32_t v =
        left ? scaleWeighInteger(raw, lineSession.zeros.weighLeft, registrySettings.XScaleL)
             : scaleWeighInteger(raw, lineSession.zeros.weighRight, registrySettings.XScaleR);
    if (v < suspMin && v >= suspMinFloor) {
        suspMin = v;
        // suspMin starts at the static load and only falls, to 5 kg at the least, so the static
        // load is above 5 kg here.
        const std::int32_t staticKg = left ? weighing.weighSampleLeft : weighing.weighSampleRight;
        ratioLabel(wheel).setCaption(oneDecimalText(suspMin * 100.0 / staticKg) + "%");
    }
    (left ? sustest->leftCurve : sustest->rightCurve).addXY(suspTime, v * 9.8 * 0.001);
    suspSamples[static_cast<std::size_t>(suspSampleCount)] = static_cast<std::int16_t>(v);
    suspTime += sampleSeconds;
    suspSampleCount = std::min(suspSampleCount + 1, suspSampleMost);
}

} // namespace

double absorbImbalance(float left, float right) {
    const double difference = std::fabs(double{left} - right);
    if (left > right && left >= 1) {
        return difference * 100 / left;
    }
    if (right >= 1) {
        return difference * 100 / right;
    }
    return 100;
}

namespace {

void enterSuspension() {
    const std::size_t wheel = wheelOf(lineSession.position);
    const bool left = isLeft(wheel);
    const std::int32_t a = axleOf(wheel);
    if (left) {
        sendToController("I");
        platform::services().sleep(stopPauseMs);
    }
    suspSamples.fill(0);
    suspSampleCount = 0;
    stepPhase = measuringPhase;
    stationKind = suspensionKind;
    suspTime = 0;
    suspMin = staticLoad(wheel);
    // A ratio belongs to its own run: a wheel too light to be rated in this test must not carry
    // another vehicle's ratio into this vehicle's imbalance.
    absorbRatio[wheel] = 0;
    if (lineSession.position == suspensionPos[0]) {
        lineController().skipReceived();
    }
    sendToController(left ? "a" : "b");

    Tsustest& s = *sustest;
    s.promptLabel.setCaption(controlSettings.guidance.text(Guidance::suspensionTest));
    if (left) {
        s.leftRatioLabel.setCaption(" ");
        s.rightRatioLabel.setCaption(" ");
        s.leftRatioLabel.show();
        s.rightRatioLabel.hide();
    } else {
        s.rightRatioLabel.setCaption(" ");
        s.leftRatioLabel.show();
        s.rightRatioLabel.show();
    }
    s.leftChart.show();
    s.rightChart.show();
    // Twice the static load, in kN.
    (left ? s.leftChart : s.rightChart).setLeftAxisRange(0, staticLoad(wheel) * 19.6 * 0.001);
    ratioLabel(wheel).setCaption("100%");
    s.show();

    guideLine1 = bookedTest.plate;
    guideLine2 = controlSettings.guidance.text(Guidance::suspensionTest);
    showGuidance();
    weighing.weighSampleLeft = bookedTest.loads.wheelLeft[a];
    weighing.weighSampleRight = bookedTest.loads.wheelRight[a];
}

void suspensionLines() {
    const std::size_t wheel = wheelOf(lineSession.position);
    const std::int32_t pos = lineSession.position;
    forEachControllerLine([&](const ControllerLine& line) {
        if (suspSampleCount > suspSampleLimit) {
            stepPhase = donePhase;
            return false;
        }
        if (line.endsWith("usp")) {
            // Done first: a statement the database refuses must not keep the wheel's run open
            // until its sample limit.
            stepPhase = donePhase;
            evaluateSuspension(pos);
        } else if (line.isShortNumberLine() && !isWeigherValueLine(line)) {
            takeSample(wheel, line.lastFourNumber());
        }
        return true;
    });
    if (stepPhase == donePhase) {
        advanceStep();
    }
}

} // namespace

void evaluateSuspension(std::int32_t position) {
    const std::size_t wheel = wheelOf(position);
    const std::int32_t w = staticLoad(wheel);
    const bool rated = w >= suspLightestWheel;
    const std::string series = seriesText();
    if (rated) {
        absorbRatio[wheel] = static_cast<float>(suspMin * 100.0 / w);
        const std::string whereFirst = position == suspensionPos[0]
                                           ? whereVehicleRow(bookedTest.plate)
                                           : whereVehicleRowTight(bookedTest.plate);
        storeResult(ratioStatements("workdata", wheel, absorbRatio[wheel], series, whereFirst,
                                    whereVehicleRowTight(bookedTest.plate)));
    }
    const bool lastWheel = position == suspensionPos[3];
    if (lastWheel) {
        storeResult(imbalanceStatement("workdata", whereVehicleRowTight(bookedTest.plate)));
    }
    if (!controlSettings.behaviour.recordHistory) {
        return;
    }
    if (rated) {
        storeResult(ratioStatements("wastebook", wheel, absorbRatio[wheel], series,
                                    whereHistoryRow({bookedTest.plate, bookedTest.testTime}),
                                    whereHistoryRow({bookedTest.plate, bookedTest.testTime})));
    }
    if (lastWheel) {
        storeResult(imbalanceStatement("wastebook",
                                       whereHistoryRow({bookedTest.plate, bookedTest.testTime})));
    }
}

const StationFunctions suspensionStation{enterSuspension, suspensionLines};

} // namespace inspline
