#pragma once

#include "core/silent_board.h"

namespace inspline {

// One tick of the station sequencer: counts it in tickCount and runs the timer step of the
// current plan position, unless the line controller is away or the board is silent (board says
// so, after the tick is counted): a measurement without the board's readings must not time out
// into a result.
void sequencerTick(SilentBoard& board);

} // namespace inspline
