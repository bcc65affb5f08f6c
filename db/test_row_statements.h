#pragma once

#include "platform/date_time.h"

#include <cstdint>
#include <string>

namespace inspline {

// The set-up of a vehicle's workdata row when its test is booked; repeatTimes is the test
// counter before this test.

// Replaces the vehicle's row by a new one (two statements in one text).
std::string firstInspectionRowStatement(const std::string& plate, const platform::DateTime& time,
                                        std::int32_t repeatTimes);
// Counts the test and stamps its time on the vehicle's row.
std::string reinspectionRowStatement(const std::string& plate, const platform::DateTime& time,
                                     std::int32_t repeatTimes);

} // namespace inspline
