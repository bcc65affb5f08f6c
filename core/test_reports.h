#pragma once

#include "core/operator_notices.h"
#include "platform/date_time.h"

#include <filesystem>
#include <string>
#include <vector>

namespace inspline {

// The reports of the tests that end while the main window lives, written into the reports
// folder. A report is written when its test ends; while that test's results are kept, or the
// database cannot be reached, it waits for a later tick. The waiting reports are kept in a file
// of the folder given, so that a program closed or killed meanwhile writes them after its next
// start, once the kept results are in. A report that cannot be written is told to the
// operator, from a tick, so that no box opens inside a station's step.
class TestReports {
public:
    // Takes the reports that waited when the program last ended.
    explicit TestReports(const std::filesystem::path& folder);

    // The test of plate (in the code page of charsets.input) that started at time has ended.
    void testEnded(const std::string& plate, const platform::DateTime& time, bool resultsKept);
    // Every few seconds: writes the waiting reports once no results are kept, then shows the
    // notices.
    void tick(bool resultsKept);

private:
    struct Test {
        std::string plate;
        platform::DateTime time;
    };
    // False when the report must wait for the database.
    bool write(const Test& test);
    void readWaiting();
    // The file holds what waits now; none when nothing does.
    void keepWaiting();

    std::filesystem::path file_;
    std::vector<Test> waiting_;
    OperatorNotices notices_{"report"};
};

} // namespace inspline
