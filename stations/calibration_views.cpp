#include "stations/calibration_views.h"

#include "calibration/cal_form.h"
#include "comm/controller_connection.h"
#include "comm/line_controller.h"
#include "config/decimal_text.h"
#include "config/registry_settings.h"
#include "guidance/guidance_screen.h"
#include "line/session_state.h"
#include "stations/side_slip_station.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace inspline {

namespace {

// The side-slip view shows the last reading that ended in four digits.
std::int32_t sideSlipViewRaw = 0;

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
    if (line.size() < 8) {
        line.resize(8, ' ');
    }
    return line + text(right);
}

std::int32_t weigherKg(std::int32_t raw, std::int32_t zero, std::int32_t scale) {
    return roundToStep(scaleWeighInteger(std::max(raw, zero), zero, scale),
                       registrySettings.roundw);
}

// Never negative: the force acts either way on the roller. A scale factor of 0 reads 0.
std::int32_t brakeN(std::int32_t raw, std::int32_t zero, std::int32_t scale) {
    if (scale == 0) {
        return 0;
    }
    const std::int64_t force = std::llabs(std::int64_t{raw} - zero) * 10000 / scale;
    return roundToStep(saturate32(force), registrySettings.roundn);
}

} // namespace

std::int32_t roundToStep(std::int32_t v, std::int32_t step) {
    if (step < 2) {
        return v;
    }
    const std::int32_t q = v / step;
    const std::int32_t r = v % step;
    return saturate32((std::int64_t{q} + (r >= step / 2 ? 1 : 0)) * step);
}

// Nothing is drawn between two lines of one arrival, so the window and the LED screen show
// the last line's values: setting them once after the loop shows the same and keeps a backlog
// of many lines from rendering the screen for each.

namespace {

void sideSlipViewLines() {
    bool seen = false;
    forEachControllerLine([&](const ControllerLine& line) {
        if (line.endsInFourDigits()) {
            sideSlipViewRaw = line.lastFourNumber();
        }
        seen = true;
        return true;
    });
    if (!seen) {
        return;
    }
    const std::int32_t v = sideSlipReading(sideSlipViewRaw, lineSession.zeros.sideSlip);
    calform->sideSlipRawEdit.setText(text(sideSlipViewRaw));
    calform->sideSlipMeasuredEdit.setText(shortestTenths(v));
    guideLine1 = oneDecimalText(v * 0.1);
    showGuidance();
}

void weigherViewLines() {
    std::optional<ControllerLine> last;
    forEachControllerLine([&](const ControllerLine& line) {
        if (line.available() >= 8) {
            last = line;
        }
        return true;
    });
    if (!last) {
        return;
    }
    Tcalform& cal = *calform;
    const std::int32_t rawLeft = last->firstNumber();
    const std::int32_t rawRight = last->secondNumber();
    cal.weigherLeftRawEdit.setText(text(rawLeft));
    cal.weigherRightRawEdit.setText(text(rawRight));
    const std::int32_t left =
        weigherKg(rawLeft, lineSession.zeros.weighLeft, registrySettings.XScaleL);
    const std::int32_t right =
        weigherKg(rawRight, lineSession.zeros.weighRight, registrySettings.XScaleR);
    cal.weigherLeftMeasuredEdit.setText(text(left));
    cal.weigherRightMeasuredEdit.setText(text(right));
    guideLine1 = registrySettings.dedicWeigher == 0 ? twoColumns(left, right) : text(left);
    showGuidance();
}

void brakeViewLines() {
    std::optional<ControllerLine> last;
    forEachControllerLine([&](const ControllerLine& line) {
        if (line.available() >= 8) {
            last = line;
        }
        return true;
    });
    if (!last) {
        return;
    }
    Tcalform& cal = *calform;
    const std::int32_t rawLeft = last->firstNumber();
    const std::int32_t rawRight = last->secondNumber();
    cal.brakeLeftRawEdit.setText(text(rawLeft));
    cal.brakeRightRawEdit.setText(text(rawRight));
    const std::int32_t left =
        brakeN(rawLeft, lineSession.zeros.brakeLeft, registrySettings.BScaleL);
    const std::int32_t right =
        brakeN(rawRight, lineSession.zeros.brakeRight, registrySettings.BScaleR);
    cal.brakeLeftMeasuredEdit.setText(text(left));
    cal.brakeRightMeasuredEdit.setText(text(right));
    guideLine1 = twoColumns(left, right);
    showGuidance();
}

} // namespace

const StationFunctions sideSlipViewStation{nullptr, sideSlipViewLines};
const StationFunctions weigherViewStation{nullptr, weigherViewLines};
const StationFunctions brakeViewStation{nullptr, brakeViewLines};

} // namespace inspline
