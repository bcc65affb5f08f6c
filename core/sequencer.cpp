#include "core/sequencer.h"

#include "comm/controller_connection.h"
#include "line/session_state.h"
#include "stations/station_table.h"

namespace inspline {

void sequencerTick(SilentBoard& board) {
    ++tickCount;
    if (!board.mayStep() || controllerAway()) {
        return;
    }
    if (const auto tick = stationAt(stepPos).tick) {
        tick();
    }
}

} // namespace inspline
