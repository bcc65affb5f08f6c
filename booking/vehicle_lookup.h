#pragma once

#include <string>

namespace inspline {

// Whether the vehicle's stored test is recent (fewer than keptdays whole days old) and complete
// enough for a re-inspection; loads its axle loads into bookedTest.loads.axle and its counter into
// repeatTimes. An outdated test row is deleted.
bool checkReinspection(const std::string& plate);
// Turns the booking window's entries into a running test: the test row (and history row),
// the plan, and the sequencer from the start, ready for the first advanceStep. Database
// errors escape before any of the plan is set.
void bookTest();
// The vehicle's workdata row for the test: replaced for a first inspection, counted on for a
// re-inspection.
void setUpTestRow();
// The test's wastebook row, carrying the inspection items of the vehicle's workdata row.
void createHistoryRow();

} // namespace inspline
