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
    void onControllerLost() override { lostAtTick_ = tickCount; }
    // Within a test the board may still stream what the broken measurement asked for. A
    // station that has stored its result carries on where it was, its phase's time standing
    // still over the loss, so that nothing stored is measured again; any other enters again
    // and measures from its start.
    void onControllerBack() override {
        if (stepPos < startPos || stepPos > endPos) {
            return;
        }
        sendToController("I");
        // No phase started during the loss, so its start moves to no later than now.
        phaseStartTick += tickCount - lostAtTick_;
        if (const auto resume = stationAt(stepPos).resume; resume != nullptr && resume()) {
            return;
        }
        reenterStep();
    }

private:
    std::uint32_t lostAtTick_ = 0;
};

} // namespace

ControllerEvents& lineControllerEvents() {
    static StationEvents events;
    return events;
}

} // namespace inspline
