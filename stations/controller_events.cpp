#include "stations/controller_events.h"

#include "core/main_form.h"
#include "core/session_state.h"
#include "stations/station_table.h"

#include <optional>

namespace {

// An error that escapes a station (a failed command write) must not leave the handler shut
// out of every later arrival.
class BusyWhileHandling {
public:
    BusyWhileHandling() { MainForm->ctrlBusy = true; }
    ~BusyWhileHandling() { MainForm->ctrlBusy = false; }
    BusyWhileHandling(const BusyWhileHandling&) = delete;
    BusyWhileHandling& operator=(const BusyWhileHandling&) = delete;
};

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
    // The position is taken once: lines after one that advances the plan still get the logic
    // of the position the call started at.
    if (const auto lines = stationAt(stepPos).lines) {
        lines();
    }
}
