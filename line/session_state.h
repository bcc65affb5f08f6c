#pragma once

#include "line/plan_positions.h"

#include "line/zero_readings.h"

#include <cstdint>
#include <string>

namespace inspline {

// Where the vehicle under test stands in its plan and the sequencer's clock. Touched only on
// the user-interface thread.
struct LineSession {
    // Current plan position. Range tests on it compare unsigned, so bookedPos lies above them all.
    std::int32_t position = noTestPos;
    // Sequencer ticks since start or since the last test start; elapsed times are unsigned
    // differences, so the wrap after 2^32 ticks is harmless.
    std::uint32_t ticks = 0;
    std::uint32_t phaseStart = 0;
    ZeroReadings zeros;

    std::uint32_t phaseElapsed() const { return ticks - phaseStart; }
    void restartPhase() { phaseStart = ticks; }
};

// The two lines of the LED guidance screen; setting them shows nothing until the next render.
extern std::string guideLine1;
extern std::string guideLine2;

} // namespace inspline
