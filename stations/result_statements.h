#pragma once

#include "platform/date_time.h"

#include <string>

namespace inspline {

// The clauses that select the rows a result statement changes; each ends the statement.

// The vehicle's current test row: its plate and the booked test's time (line/booked_test.h),
// so that a result written late, from the journal, never lands in a newer test's row:
// ` where "RegisterNumber" = '<plate>' and "TestDateTime" = '<test time>';`
std::string whereVehicleRow(const std::string& plate);
// The same without blanks around "=", as some statements write it.
std::string whereVehicleRowTight(const std::string& plate);
// The same with a blank after "=" only, as the park brake's statement writes it.
std::string whereVehicleRowParked(const std::string& plate);
// A test's history row: the vehicle's plate and the test's time. Neither alone: lines that
// share the database book tests in the same second.
struct HistoryRow {
    std::string plate;
    platform::DateTime testTime;
};
// ` where "TestDateTime" = '<test time>' and "RegisterNumber" = '<plate>';`
std::string whereHistoryRow(const HistoryRow& row);

} // namespace inspline
