#pragma once

#include "platform/date_time.h"

#include <string>

namespace inspline {

// The clauses that select the rows a result statement changes; each ends the statement.

// The vehicle's current test row: ` where "RegisterNumber" = '<plate>';`
std::string whereVehicleRow(const std::string& plate);
// The same without blanks around "=", as some statements write it.
std::string whereVehicleRowTight(const std::string& plate);
// The test's history row: ` where "TestDateTime" = '<test time>';`
std::string whereHistoryRow(const platform::DateTime& testTime);

} // namespace inspline
