#include "stations/side_slip_test.h"

#include "comm/controller_connection.h"
#include "comm/line_controller.h"
#include "config/control_settings.h"
#include "config/decimal_text.h"
#include "config/registry_settings.h"
#include "guidance/guidance_screen.h"
#include "line/booked_test.h"
#include "line/plan_advance.h"
#include "line/session_state.h"
#include "stations/result_statements.h"
#include "stations/result_store.h"
#include "stations/side_slip_form.h"

#include <cstdlib>
#include <string>

namespace inspline {

std::int32_t sideSlipMax = 0;
bool sideSlipDone = false;

namespace {

// Measuring, then the result taken and shown until the window closes.
constexpr std::uint32_t measuringPhase = 1;
constexpr std::uint32_t resultPhase = 2;

// How long the result stays on the window, in seconds.
constexpr double resultShownSeconds = 1.2;

std::string maxText() {
    return oneDecimalText(sideSlipMax * 0.1);
}

void storeSideSlip() {
    const std::string assignment =
        " set \"SideSlip" + std::to_string(axleOfPosition(sideSlipPos)) + "\"=" + maxText();
    storeResult("update workdata" + assignment + whereVehicleRow(bookedTest.plate));
    if (controlSettings.behaviour.recordHistory) {
        storeResult("update wastebook" + assignment +
                    whereHistoryRow({bookedTest.plate, bookedTest.testTime}));
    }
}

void takeLine(const ControllerLine& line) {
    if (line.letter() != 'S' || !line.hasEightDigits()) {
        return;
    }
    // Once the result is taken the rear axle rolls over the plate; its readings must not
    // change a value that is already stored.
    const std::int32_t v = sideSlipReading(line.firstNumber());
    if (!sideSlipDone && std::llabs(v) > std::llabs(sideSlipMax)) {
        sideSlipMax = v;
        SideSlip->valueLabel.setCaption(maxText() + "m/km");
    }
    const std::int32_t w = scaleWeighInteger(line.secondNumber(), lineSession.zeros.weighLeft,
                                             registrySettings.XScaleL);
    if (w > controlSettings.thresholds.axleWeightLimit && !sideSlipDone) {
        sideSlipDone = true;
        lineSession.phaseStart = lineSession.ticks;
        stepPhase = resultPhase;
        storeSideSlip();
    }
}

} // namespace

std::int32_t sideSlipReading(std::int32_t raw) {
    return saturate32(std::int64_t{scaleSideSlip(raw, lineSession.zeros.sideSlip)} *
                      registrySettings.Polarity);
}

namespace {

void enterSideSlip() {
    stationKind = sideSlipKind;
    stepPhase = measuringPhase;
    guideLine1 = bookedTest.plate;
    guideLine2 = controlSettings.guidance.text(Guidance::crossSlipPlate);
    SideSlip->show();
    SideSlip->promptLabel.setCaption(guideLine2);
    SideSlip->valueLabel.setCaption("0.0 m/km");
    sendToController("c");
    sideSlipDone = false;
    sideSlipMax = 0;
    showGuidance();
}

} // namespace

// Lines after the one that takes the result stay unparsed; a later arrival still has one line
// taken before the loop stops again.
namespace {

void sideSlipLines() {
    forEachControllerLine([](const ControllerLine& line) {
        takeLine(line);
        return !sideSlipDone;
    });
    if (!sideSlipDone) {
        return;
    }
    const std::string value = maxText() + "m/km";
    SideSlip->promptLabel.setCaption("SideSlip " + value);
    guideLine2 = controlSettings.guidance.text(Guidance::sideSlip) + " " + value;
    showGuidance();
    sendToController("I");
}

void sideSlipTick() {
    if (stepPhase == resultPhase &&
        lineSession.phaseElapsed() >= resultShownSeconds * registrySettings.heartbeat) {
        SideSlip->close();
        advanceStep();
    }
}

// Once its result is stored the window shows it for the rest of its time.
bool resumeSideSlip() {
    return sideSlipDone;
}

} // namespace

const StationFunctions sideSlipStation{enterSideSlip, sideSlipLines, sideSlipTick, resumeSideSlip};

} // namespace inspline
