#pragma once

#include "db/db_row.h"
#include "db/test_seal_state.h"
#include "platform/date_time.h"

#include <optional>
#include <string>

namespace inspline {

// What a report is made from: the stored results of one test, a workdata row or a wastebook
// history row (they share the result columns), and the vehicle's vehicledata and vehiclemodel
// rows when there are any. Texts in the code page of charsets.input, as db/ reads them. The
// test's seal and whether its stored rows still match it.
struct ReportInputs {
    DbRow test;
    std::optional<DbRow> vehicle;
    std::optional<DbRow> model;
    TestSealState seal{};
};

// The rows of plate's latest test (its workdata row); nullopt when the plate has none. Database
// failures throw inspline::DbError.
std::optional<ReportInputs> latestTestInputs(const std::string& plate);
// The rows of plate's test that started at time (whole seconds): its workdata row when that is
// the test, else its wastebook history row; nullopt when neither holds it.
std::optional<ReportInputs> testInputs(const std::string& plate, const platform::DateTime& time);

// The test's start time from its row; nullopt when the column is null or no date-time.
std::optional<platform::DateTime> testDateTimeOf(const DbRow& test);

} // namespace inspline
