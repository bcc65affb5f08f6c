#pragma once

#include "platform/date_time.h"

#include <cstdint>
#include <optional>

namespace inspline {

// The booked test, beside the line session state: set by the booking, read by the stations.

// The vehicle's test counter: 1 for a first inspection, the stored count for a re-inspection.
extern std::int32_t repeatTimes;
// When the test was booked; its whole-second text finds the test's history row.
extern platform::DateTime testDateTime;
// Axles whose park brake is booked: bit 0 axle 1 ... bit 4 axle 5.
extern std::uint8_t parkBrakeAxles;
// The axle count as the booking window's box held it when the test was booked; nullopt when
// that was no number.
extern std::optional<std::int32_t> bookedAxleCount;

} // namespace inspline
