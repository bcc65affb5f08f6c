#include "line/booked_test.h"

namespace inspline {

std::int32_t repeatTimes = 0;
platform::DateTime testDateTime;
std::uint8_t parkBrakeAxles = 0;
std::optional<std::int32_t> bookedAxleCount;

} // namespace inspline
