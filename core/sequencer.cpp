#include "core/sequencer.h"

#include "line/session_state.h"
#include "stations/station_table.h"

namespace inspline {

void sequencerTick() {
    ++tickCount;
    if (const auto tick = stationAt(stepPos).tick) {
        tick();
    }
}

} // namespace inspline
