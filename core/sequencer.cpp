/*
 * Counts each tick first, then asks the silent-board check before the controller's presence, so
 * that check runs on every tick.
 */
#include "core/sequencer.h"

#include "line/session_state.h"

namespace inspline {

void sequencerTick(LineSession& session, SilentBoard& board, Station& station,
                   const ControllerConnection& controller) {
    ++session.ticks;
    if (!board.mayStep(station.streaming()) || controller.away()) {
        return;
    }
    station.tick();
}

} // namespace inspline
