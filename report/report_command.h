#pragma once

#include "platform/date_time.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace inspline {

// The program's report switch: /report PLATE for the plate's latest test, /report PLATE
// "yyyy-mm-dd hh:nn:ss" for its test that started then. The plate is UTF-8, as the command
// line gives it.
struct ReportRequest {
    std::string plate;
    std::optional<platform::DateTime> time;
};

// The request of the program's arguments (without the program's name, UTF-8); nullopt when
// they do not start with the switch (any case, "-" for "/"). Throws platform::Exception with a
// usage text when the switch has no plate, a time that is none, or more arguments.
std::optional<ReportRequest> reportRequestOf(const std::vector<std::string>& arguments);

// What the switch does: reads the settings as the program does at its start, finds the test
// and writes its report into the reports folder; returns the report's path. Throws
// platform::Exception (DbError for the database) when there is no such test or the report
// cannot be made.
std::filesystem::path writeRequestedReport(const ReportRequest& request);

} // namespace inspline
