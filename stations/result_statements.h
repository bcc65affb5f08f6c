#pragma once

#include <string>

// The clauses that select the rows a result statement changes; each ends the statement.

// The vehicle's current test row: ` where "RegisterNumber" = '<plate>';`
std::string whereVehicleRow();
// The same without blanks around "=", as some statements write it.
std::string whereVehicleRowTight();
// The test's history row: ` where "TestDateTime" = '<test time>';`
std::string whereHistoryRow();
