#include "core/sequencer.h"

#include "line/session_state.h"
#include "stations/station_table.h"

void sequencerTick() {
    ++tickCount;
    if (const auto tick = stationAt(stepPos).tick) {
        tick();
    }
}
