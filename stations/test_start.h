#pragma once

#include "stations/station_functions.h"

#include <cstdint>
#include <optional>

namespace inspline {

// Sub-state of the zero query, 0..6.
extern std::int32_t zeroQueryState;

// The last complete line of one arrival as the zero query remembers it.
struct ZeroQueryLine {
    char letter = 0;
    bool eightDigits = false;
    std::int32_t first = 0;
    std::int32_t second = 0;
};

// Takes the zero readings: one step of the zero query on the last complete line of an arrival
// (none when the arrival completed no line). Sends the next request; returns true when the
// query is over and the test may go on.
bool zeroQueryStep(const std::optional<ZeroQueryLine>& last);

// Position 0: the line controller is reset and asked for the zero readings of all channels;
// the test goes on when the last of them has come.
extern const StationFunctions testStartStation;

} // namespace inspline
