#pragma once

namespace inspline {

// One tick of the station sequencer: counts it in tickCount and runs the timer step of the
// current plan position, unless the line controller is away: a measurement without the
// board's readings must not time out into a result.
void sequencerTick();

} // namespace inspline
