#pragma once

#include "line/station.h"

#include <cstdint>

namespace inspline {

// Moves the test to the next position marked in testPlan and runs that position's entry.
// Reaching a position past the end of the test brings the main window back.
void advanceStep();

// Runs the entry of the current position again, so that its measurement starts over.
void reenterStep();

// The stations by plan position, which the program gives when it starts; without a table no
// position has an entry.
using StationTable = const Station& (*)(std::int32_t pos);
void setStationTable(StationTable table);

} // namespace inspline
