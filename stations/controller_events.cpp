#include "stations/controller_events.h"

#include "line/plan_advance.h"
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
    // Within a test the board may still stream what the broken measurement asked for; the
    // station's entry then measures again from its start.
    void onControllerBack() override {
        if (stepPos < startPos || stepPos > endPos) {
            return;
        }
        sendToController("I");
        reenterStep();
    }
};

} // namespace

ControllerEvents& lineControllerEvents() {
    static StationEvents events;
    return events;
}

} // namespace inspline
