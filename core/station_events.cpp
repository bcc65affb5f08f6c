#include "core/station_events.h"

#include "line/line_window.h"
#include "line/session_state.h"

namespace inspline {

// The position is taken once: lines after one that advances the plan still go to the station
// of the position the call started at.
void StationEvents::onControllerData() {
    Station& station = stations_.at(session_.position);
    if (station.readsLines()) {
        controller_.forEachLine(
            [&station](const ControllerLine& line) { return station.onLine(line); });
    }
    station.arrivalRead();
}

void StationEvents::onControllerLost() {
    lostAtTick_ = session_.ticks;
}

// Within a test the board may still stream what the broken measurement asked for. A station
// that has stored its result carries on where it was, its phase's time standing still over the
// loss, so that nothing stored is measured again; any other enters again and measures from its
// start.
void StationEvents::onControllerBack() {
    if (session_.position < startPos || session_.position > endPos) {
        return;
    }
    controller_.send("I");
    // No phase started during the loss, so its start moves to no later than now.
    session_.phaseStart += session_.ticks - lostAtTick_;
    if (stations_.at(session_.position).resume()) {
        return;
    }
    lineWindow().reenterStep();
}

} // namespace inspline
