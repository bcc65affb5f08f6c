#pragma once

#include "line/booked_test.h"

#include <string>

namespace inspline {

class TbookForm;

// Whether the vehicle's stored test is recent (fewer than keptdays whole days old) and complete
// enough for a re-inspection; loads its axle loads and its counter into test. An outdated test
// row is deleted.
bool checkReinspection(const std::string& plate, BookedTest& test);
// The test the booking window's entries book: its test row (and history row) set up, its plan
// made. Database errors escape before the test is handed on.
BookedTest bookTest(const TbookForm& form);
// The vehicle's workdata row for the test: replaced for a first inspection, counted on for a
// re-inspection.
void setUpTestRow(const BookedTest& test);
// The test's wastebook row, carrying the inspection items of the vehicle's workdata row.
void createHistoryRow(const BookedTest& test);

} // namespace inspline
