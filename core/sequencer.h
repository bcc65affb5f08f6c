#pragma once

#include "comm/controller_connection.h"
#include "core/silent_board.h"
#include "stations/station.h"

namespace inspline {

// One tick of the station sequencer: counts it and runs the timer step of station, the current
// plan position's, unless the line controller is away or the board is silent (board says so,
// after the tick is counted): a measurement without the board's readings must not time out
// into a result.
void sequencerTick(LineSession& session, SilentBoard& board, Station& station,
                   const ControllerConnection& controller);

} // namespace inspline
