#include "stations/controller_events.h"

#include "core/main_form.h"
#include "core/plan_advance.h"
#include "core/session_state.h"
#include "stations/brake_test.h"
#include "stations/calibration_views.h"
#include "stations/side_slip_test.h"
#include "stations/suspension_test.h"
#include "stations/weighing.h"

#include <algorithm>
#include <optional>

namespace {

bool oneOf(std::int32_t pos, const auto& positions) {
    return std::find(positions.begin(), positions.end(), pos) != positions.end();
}

// An error that escapes a station (a failed command write) must not leave the handler shut
// out of every later arrival.
class BusyWhileHandling {
public:
    BusyWhileHandling() { MainForm->ctrlBusy = true; }
    ~BusyWhileHandling() { MainForm->ctrlBusy = false; }
    BusyWhileHandling(const BusyWhileHandling&) = delete;
    BusyWhileHandling& operator=(const BusyWhileHandling&) = delete;
};

// Position 0: every complete line is read, the last one answers the zero query.
void zeroQueryLines() {
    std::optional<ZeroQueryLine> last;
    forEachControllerLine([&](const ControllerLine& line) {
        if (const std::optional<char> letter = line.letter()) {
            const bool digits = line.hasEightDigits();
            last = ZeroQueryLine{*letter, digits, digits ? line.firstNumber() : 0,
                                 digits ? line.secondNumber() : 0};
        }
        return true;
    });
    if (zeroQueryStep(last)) {
        MainForm->ctrlRxData.clear();
        MainForm->ctrlParsePos = 0;
        advanceStep();
    }
}

// The position is taken once: lines after one that advances the plan still get the logic of
// the position the call started at.
void runPosition(std::int32_t pos) {
    if (pos == startPos) {
        zeroQueryLines();
    } else if (pos == sideSlipPos) {
        sideSlipLines();
    } else if (oneOf(pos, weighPosOfAxle)) {
        weighingLines();
    } else if (oneOf(pos, suspensionPos)) {
        suspensionLines();
    } else if (oneOf(pos, serviceBrakePosOfAxle) || oneOf(pos, parkBrakePosOfAxle)) {
        brakeLines();
    } else if (pos == sideSlipViewPos) {
        sideSlipViewLines();
    } else if (pos == weigherViewPos) {
        weigherViewLines();
    } else if (pos == brakeViewPos) {
        brakeViewLines();
    }
}

} // namespace

void forEachControllerLine(const std::function<bool(const ControllerLine&)>& handle) {
    TMainForm& main = *MainForm;
    while (const std::optional<ControllerLine> line =
               ctrlParse(main.ctrlRxData, main.ctrlParsePos)) {
        if (!handle(*line)) {
            return;
        }
    }
}

void onControllerData() {
    const BusyWhileHandling busy;
    // -1 (booked, not advanced yet) compares above every position.
    if (static_cast<std::uint32_t>(stepPos) > static_cast<std::uint32_t>(noTestPos)) {
        return;
    }
    runPosition(stepPos);
}
