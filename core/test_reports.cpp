/*
 * Writes a report file for each ended test, or queues the test in memory and in a tab-separated
 * file when it cannot be written now. testEnded tries a write only when no results are kept and
 * nothing already waits, so reports leave in the order their tests ended. tick drains the queue
 * from its front once results are no longer kept, then shows the gathered notices. write returns
 * false only for a database error that may pass later; any other failure becomes a notice and the
 * report leaves the queue. keepWaiting rewrites the whole file after each change to the queue.
 */
#include "core/test_reports.h"

#include "config/control_settings.h"
#include "db/db_error.h"
#include "db/file_sync.h"
#include "report/report_file.h"

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <optional>

namespace inspline {

namespace {

// One line a report: the test's time, a tab, the plate as the booking took it.
constexpr const char* waitingFileName = "reports.waiting";

} // namespace

TestReports::TestReports(const std::filesystem::path& folder) : file_(folder / waitingFileName) {
    readWaiting();
}

void TestReports::testEnded(const std::string& plate, const platform::DateTime& time,
                            bool resultsKept) {
    const Test test{plate, time};
    // With results kept, write is not called at all; a failed write puts the test at the queue's
    // end like any other waiting one.
    if (resultsKept || !waiting_.empty() || !write(test)) {
        waiting_.push_back(test);
        keepWaiting();
    }
}

void TestReports::tick(bool resultsKept) {
    // While the notices are showing, no write is tried and nothing is shown again; the queue waits
    // for a later tick.
    if (notices_.showing()) {
        return;
    }
    if (!resultsKept) {
        // In order: the first that must wait again keeps the rest waiting behind it.
        std::size_t written = 0;
        while (written < waiting_.size() && write(waiting_[written])) {
            ++written;
        }
        // The file is rewritten only when the queue changed; e.g. three waiting, the first two
        // written and the third failing, gives written 2 and leaves one test in the file.
        if (written != 0) {
            waiting_.erase(waiting_.begin(),
                           waiting_.begin() + static_cast<std::ptrdiff_t>(written));
            keepWaiting();
        }
    }
    notices_.show();
}

void TestReports::readWaiting() {
    std::error_code error;
    // No file means nothing waited; an error while checking also reads as no file, since exists
    // returns false then.
    if (!std::filesystem::exists(file_, error)) {
        return;
    }
    std::ifstream in(file_, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        const std::size_t tab = line.find('\t');
        const std::optional<platform::DateTime> time =
            tab == std::string::npos ? std::nullopt : platform::parseDateTime(line.substr(0, tab));
        if (!time) {
            notices_.add(controlSettings.report.notWrittenNotice + "\n" + file_.string() + ": " +
                         line);
            continue;
        }
        waiting_.push_back({line.substr(tab + 1), *time});
    }
    // getline stops at the end of the file or on a read error; only a read error leaves eof unset.
    if (!in.eof()) {
        notices_.add(controlSettings.report.notWrittenNotice + "\n" + file_.string() +
                     ": cannot be read");
    }
}

// Written beside and renamed, so that a program killed meanwhile finds the old list or the
// new one.
void TestReports::keepWaiting() {
    std::error_code error;
    // An empty queue removes the file rather than writing an empty one; removing a file that is
    // not there gives no error.
    if (waiting_.empty()) {
        std::filesystem::remove(file_, error);
        if (error) {
            notices_.add(controlSettings.report.notWrittenNotice + "\n" + file_.string() + ": " +
                         error.message());
        }
        return;
    }
    std::string text;
    for (const Test& test : waiting_) {
        text += platform::dateTimeText(test.time) + "\t" + test.plate + "\n";
    }
    std::filesystem::path partial = file_;
    partial += ".partial";
    std::FILE* out = std::fopen(partial.string().c_str(), "wb");
    // kept holds only if the file opened, every byte was written and syncFile put it on the disk;
    // a failing fclose voids it as well.
    bool kept = out != nullptr && std::fwrite(text.data(), 1, text.size(), out) == text.size() &&
                syncFile(out);
    if (out != nullptr && std::fclose(out) != 0) {
        kept = false;
    }
    if (kept) {
        std::filesystem::rename(partial, file_, error);
        kept = !error;
    }
    // On failure the partial file goes and file_ keeps the previous list, while the queue in
    // memory still holds every waiting test.
    if (!kept) {
        std::filesystem::remove(partial, error);
        notices_.add(controlSettings.report.notWrittenNotice + "\n" + file_.string() +
                     ": the waiting reports cannot be kept; they are written while the program "
                     "runs");
    }
}

bool TestReports::write(const Test& test) {
    try {
        const std::optional<ReportInputs> inputs = testInputs(test.plate, test.time);
        if (!inputs) {
            notices_.add(controlSettings.report.notWrittenNotice + "\n" + test.plate + " " +
                         platform::dateTimeText(test.time) + ": no stored test");
            // A test with no stored inputs can never be written, so it counts as done and leaves
            // the queue.
            return true;
        }
        writeReportFile(*inputs);
    } catch (const DbError& e) {
        // Only a database error that may pass later keeps the report waiting; a refused statement
        // or any other exception ends its tries with a notice.
        if (e.passing()) {
            return false;
        }
        notices_.add(controlSettings.report.notWrittenNotice + "\n" + e.message());
    } catch (const platform::Exception& e) {
        notices_.add(controlSettings.report.notWrittenNotice + "\n" + e.message());
    }
    return true;
}

} // namespace inspline
