/*
 * Converts raw controller readings into calibrated side-slip, weigher and brake-roller values for
 * the calibration views. onLine keeps only the latest usable reading of an arrival, and
 * arrivalRead converts it once and shows it raw and scaled in the calibration window and on the
 * first guide line. The pair views share line capture in PairViewStation and differ only in their
 * scaling in show. roundToStep applies the roundw and roundn rounding settings to weights and
 * forces.
 */
#include "stations/calibration_views.h"

#include "config/decimal_text.h"
#include "config/registry_settings.h"
#include "stations/side_slip_station.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace inspline {

namespace {

std::string text(std::int32_t value) {
    return std::to_string(value);
}

// A tenth of value with as few digits as show it exactly: 15 -> "1.5", 10 -> "1".
std::string shortestTenths(std::int32_t value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.15g", value * 0.1);
    return buffer;
}

// Left value in a column of eight, then the right one.
std::string twoColumns(std::int32_t left, std::int32_t right) {
    std::string line = text(left);
    // Example: a left value of 123 becomes "123" and five spaces. A left text of eight characters
    // or more runs straight into the right one.
    if (line.size() < 8) {
        line.resize(8, ' ');
    }
    return line + text(right);
}

std::int32_t weigherKg(std::int32_t raw, std::int32_t zero, std::int32_t scale) {
    // A raw value below the zero reading is raised to it before scaling.
    return roundToStep(scaleWeighInteger(std::max(raw, zero), zero, scale),
                       registrySettings.roundw);
}

// Never negative: the force acts either way on the roller. A scale factor of 0 reads 0.
std::int32_t brakeN(std::int32_t raw, std::int32_t zero, std::int32_t scale) {
    if (scale == 0) {
        return 0;
    }
    // Example: raw 1500, zero 1000 and scale 5000 give 500 * 10000 / 5000 = 1000 N, before
    // rounding to roundn.
    const std::int64_t force = std::llabs(std::int64_t{raw} - zero) * 10000 / scale;
    return roundToStep(saturate32(force), registrySettings.roundn);
}

} // namespace

std::int32_t roundToStep(std::int32_t v, std::int32_t step) {
    // Example: with step 10, 15 gives 20 and 14 gives 10. A negative v leaves a remainder of zero
    // or less, so it moves toward zero: -15 gives -10.
    if (step < 2) {
        return v;
    }
    const std::int32_t q = v / step;
    const std::int32_t r = v % step;
    return saturate32((std::int64_t{q} + (r >= step / 2 ? 1 : 0)) * step);
}

bool SideSlipViewStation::onLine(const ControllerLine& line) {
    if (line.endsInFourDigits()) {
        raw_ = line.lastFourNumber();
    }
    // Any line marks the arrival for a redraw, even one that did not update raw_.
    seen_ = true;
    return true;
}

void SideSlipViewStation::arrivalRead() {
    if (!seen_) {
        return;
    }
    seen_ = false;
    // The reading is in tenths. Example: 15 shows "1.5" in the window and on the guide line.
    const std::int32_t v = sideSlipReading(raw_, seat_.zeroReadings().sideSlip);
    seat_.calibrationView().showSideSlip(raw_, shortestTenths(v));
    seat_.setGuideLine1(oneDecimalText(v * 0.1));
    seat_.showGuidance();
}

bool PairViewStation::onLine(const ControllerLine& line) {
    // Shorter lines are ignored. The last line with eight characters available wins, and
    // arrivalRead clears it so that each arrival is shown once.
    if (line.available() >= 8) {
        last_ = line;
    }
    return true;
}

void PairViewStation::arrivalRead() {
    if (!last_) {
        return;
    }
    const std::int32_t rawLeft = last_->firstNumber();
    const std::int32_t rawRight = last_->secondNumber();
    last_.reset();
    show(rawLeft, rawRight);
}

void WeigherViewStation::show(std::int32_t rawLeft, std::int32_t rawRight) {
    const ZeroReadings& zeros = seat_.zeroReadings();
    const std::int32_t left = weigherKg(rawLeft, zeros.weighLeft, registrySettings.XScaleL);
    const std::int32_t right = weigherKg(rawRight, zeros.weighRight, registrySettings.XScaleR);
    seat_.calibrationView().showWeighers(rawLeft, rawRight, left, right);
    // With a dedicated weigher only the left value is shown.
    seat_.setGuideLine1(registrySettings.dedicWeigher == 0 ? twoColumns(left, right) : text(left));
    seat_.showGuidance();
}

void BrakeViewStation::show(std::int32_t rawLeft, std::int32_t rawRight) {
    const ZeroReadings& zeros = seat_.zeroReadings();
    const std::int32_t left = brakeN(rawLeft, zeros.brakeLeft, registrySettings.BScaleL);
    const std::int32_t right = brakeN(rawRight, zeros.brakeRight, registrySettings.BScaleR);
    seat_.calibrationView().showBrakes(rawLeft, rawRight, left, right);
    seat_.setGuideLine1(twoColumns(left, right));
    seat_.showGuidance();
}

} // namespace inspline
