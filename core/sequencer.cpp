#include "core/sequencer.h"

#include "line/session_state.h"

namespace inspline {

void sequencerTick(SilentBoard& board, Station& station, const ControllerConnection& controller) {
    ++lineSession.ticks;
    if (!board.mayStep(station.streaming()) || controller.away()) {
        return;
    }
    station.tick();
}

} // namespace inspline
