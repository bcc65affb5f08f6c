#include "stations/controller_events.h"

#include "line/session_state.h"
#include "stations/station_table.h"

namespace inspline {

namespace {

class StationEvents final : public ControllerEvents {
public:
    // The position is taken once: lines after one that advances the plan still get the logic
    // of the position the call started at.
    void onControllerData() override {
        if (const auto lines = stationAt(stepPos).lines) {
            lines();
        }
    }
};

} // namespace

ControllerEvents& lineControllerEvents() {
    static StationEvents events;
    return events;
}

} // namespace inspline
