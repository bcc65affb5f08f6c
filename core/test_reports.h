#pragma once

#include "core/operator_notices.h"
#include "platform/date_time.h"

#include <string>
#include <vector>

namespace inspline {

// The reports of the tests that end while the main window lives, written into the reports
// folder. A report is written when its test ends; while that test's results are kept, or the
// database cannot be reached, it waits for a later tick. A report that cannot be written is
// told to the operator, from a tick, so that no box opens inside a station's step.
class TestReports {
public:
    // The test of plate (in the code page of inputCharset) that started at time has ended.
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

    std::vector<Test> waiting_;
    OperatorNotices notices_{"report"};
};

} // namespace inspline
