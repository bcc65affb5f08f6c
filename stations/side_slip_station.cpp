/*
 * Measures side slip at its plan position. Entry resets the largest reading and the displays. Each
 * 'S' line updates the largest magnitude and checks the weigher behind the plate, and the first
 * line whose load passes the axle weight limit stores the result and starts the result phase.
 * After that each arrival shows the value again, and the tick closes the window and advances after
 * 1.2 seconds of ticks.
 */
#include "stations/side_slip_station.h"

#include "config/control_settings.h"
#include "config/decimal_text.h"
#include "config/registry_settings.h"

#include <cstdlib>
#include <string>

namespace inspline {

namespace {

// How long the result stays on the window, in seconds.
constexpr double resultShownSeconds = 1.2;

} // namespace

std::int32_t sideSlipReading(std::int32_t raw, std::int32_t zero) {
    // The scaled reading is multiplied by Polarity in 64 bits and saturated back to 32 bits.
    return saturate32(std::int64_t{scaleSideSlip(raw, zero)} * registrySettings.Polarity);
}

std::string SideSlipStation::maxText() const {
    return oneDecimalText(max_ * 0.1);
}

void SideSlipStation::enter() {
    phase_ = Phase::measuring;
    seat_.setGuideLine1(seat_.test().plate);
    seat_.setGuideLine2(controlSettings.guidance.text(Guidance::crossSlipPlate));
    SideSlipView& view = seat_.sideSlipView();
    view.open();
    view.showPrompt(seat_.guideLine2());
    view.showValue("0.0 m/km");
    seat_.send("c");
    done_ = false;
    max_ = 0;
    seat_.showGuidance();
}

bool SideSlipStation::onLine(const ControllerLine& line) {
    if (line.letter() != 'S' || !line.hasEightDigits()) {
        return !done_;
    }
    const ZeroReadings& zeros = seat_.zeroReadings();
    // Once the result is taken the rear axle rolls over the plate; its readings must not
    // change a value that is already stored.
    const std::int32_t v = sideSlipReading(line.firstNumber(), zeros.sideSlip);
    // The line that trips the weigher still counts toward max_, because this check runs before
    // done_ is set; readings 5, -8, 8 leave -8.
    if (!done_ && std::llabs(v) > std::llabs(max_)) {
        max_ = v;
        seat_.sideSlipView().showValue(maxText() + "m/km");
    }
    const std::int32_t w =
        scaleWeighInteger(line.secondNumber(), zeros.weighLeft, registrySettings.XScaleL);
    if (w > controlSettings.thresholds.axleWeightLimit && !done_) {
        done_ = true;
        seat_.restartPhase();
        phase_ = Phase::result;
        seat_.store(SideSlipResult{axleOfPosition(sideSlipPos), max_});
    }
    return !done_;
}

void SideSlipStation::arrivalRead() {
    if (!done_) {
        return;
    }
    const std::string value = maxText() + "m/km";
    seat_.sideSlipView().showPrompt("SideSlip " + value);
    seat_.setGuideLine2(controlSettings.guidance.text(Guidance::sideSlip) + " " + value);
    seat_.showGuidance();
    seat_.send("I");
}

void SideSlipStation::tick() {
    if (phase_ == Phase::result &&
        seat_.phaseElapsed() >= resultShownSeconds * registrySettings.heartbeat) {
        seat_.sideSlipView().close();
        seat_.advance();
    }
}

} // namespace inspline
