#pragma once

namespace inspline {

// One tick of the station sequencer: counts it in tickCount and runs the timer step of the
// current plan position.
void sequencerTick();

} // namespace inspline
