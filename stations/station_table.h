#pragma once

#include "line/station.h"

#include <cstdint>

namespace inspline {

// The station of a plan position: the one place that says which logic runs where. A position
// outside 0..36 (a test booked but not advanced yet) has none.
const Station& stationAt(std::int32_t pos);

} // namespace inspline
