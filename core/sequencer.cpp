#include "core/sequencer.h"

#include "comm/controller_connection.h"
#include "line/session_state.h"

namespace inspline {

void sequencerTick(SilentBoard& board, Station& station) {
    ++lineSession.ticks;
    if (!board.mayStep(station.streaming()) || controllerAway()) {
        return;
    }
    station.tick();
}

} // namespace inspline
