#include "booking/vehicle_lookup.h"

std::int32_t repeatTimes = 0;
platform::DateTime testDateTime;
std::uint8_t parkBrakeAxles = 0;
