#include "core/test_reports.h"

#include "config/control_settings.h"
#include "db/db_error.h"
#include "report/report_file.h"

#include <cstddef>

namespace inspline {

void TestReports::testEnded(const std::string& plate, const platform::DateTime& time,
                            bool resultsKept) {
    const Test test{plate, time};
    if (resultsKept || !waiting_.empty() || !write(test)) {
        waiting_.push_back(test);
    }
}

void TestReports::tick(bool resultsKept) {
    if (notices_.showing()) {
        return;
    }
    if (!resultsKept) {
        // In order: the first that must wait again keeps the rest waiting behind it.
        std::size_t written = 0;
        while (written < waiting_.size() && write(waiting_[written])) {
            ++written;
        }
        waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(written));
    }
    notices_.show();
}

bool TestReports::write(const Test& test) {
    try {
        const std::optional<ReportInputs> inputs = testInputs(test.plate, test.time);
        if (!inputs) {
            notices_.add(controlSettings.reportNotWrittenNotice + "\n" + test.plate + " " +
                         platform::dateTimeText(test.time) + ": no stored test");
            return true;
        }
        writeReportFile(*inputs);
    } catch (const DbError& e) {
        if (e.passing()) {
            return false;
        }
        notices_.add(controlSettings.reportNotWrittenNotice + "\n" + e.message());
    } catch (const platform::Exception& e) {
        notices_.add(controlSettings.reportNotWrittenNotice + "\n" + e.message());
    }
    return true;
}

} // namespace inspline
