/*
 * Checks when TestReports writes a test's HTML report. It writes at once when the test ends with
 * nothing kept, and otherwise from a later tick, once results are no longer kept and the database
 * can be reached. Waiting reports are listed in a file in the working directory, so a new
 * TestReports writes them after a restart. A report that cannot be written is told by one message
 * box. Every test runs against both SQLite and PostgreSQL.
 */
#include "core/test_reports.h"
#include "db/result_writer.h"
#include "db/results_database.h"
#include "db/results_journal.h"
#include "report/report_file.h"
#include "results_database_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace inspline {

namespace {

class TestReportsTest : public ResultsDatabaseTest {
protected:
    void SetUp() override {
        ResultsDatabaseTest::SetUp();
        controlSettings.report.folder = (dir.path() / "reports").string();
        // The row the report is made from. B-KX 9999 has no such row, and its report fails.
        raw().execute("insert into workdata(\"RegisterNumber\", \"TestDateTime\") "
                      "values('B-KX 4127', '2026-12-13 01:02:03')");
    }

    static bool reported(const std::string& name) {
        return std::filesystem::exists(reportFolder() / name);
    }
    void databaseAway() {
        // Pointing at a data source that does not exist and closing the open connection makes the
        // next use of the database fail.
        connection = controlSettings.database.connection;
        controlSettings.database.connection = "DSN=inspline_no_such_source";
        closeResultsDatabase();
    }
    void databaseBack() {
        controlSettings.database.connection = connection;
        // Closing once more makes the next use open the restored connection.
        closeResultsDatabase();
    }

    const platform::DateTime tested{2026, 12, 13, 1, 2, 3};
    // The report's file name is the plate, with its space turned into an underscore, followed by
    // the test time.
    const std::string report = "B-KX_4127_2026-12-13_01-02-03.html";
    std::string connection;
    TestReports reports{dir.path()};
};

TEST_P(TestReportsTest, AReportIsWrittenWhenItsTestEnds) {
    reports.testEnded("B-KX 4127", tested, false);
    EXPECT_TRUE(reported(report));
    reports.tick(false);
    EXPECT_TRUE(services.messageBoxes.empty());
}

TEST_P(TestReportsTest, AReportWaitsWhileItsResultsAreKeptOrTheDatabaseIsAway) {
    // true says the results are still kept, so the report waits.
    reports.testEnded("B-KX 4127", tested, true);
    reports.tick(true);
    EXPECT_FALSE(reported(report));

    databaseAway();
    reports.tick(false);
    EXPECT_FALSE(reported(report));
    EXPECT_TRUE(services.messageBoxes.empty());

    databaseBack();
    reports.tick(false);
    EXPECT_TRUE(reported(report));
    EXPECT_TRUE(services.messageBoxes.empty());
}

TEST_P(TestReportsTest, AReportThatCannotBeWrittenIsToldFromTheTick) {
    reports.testEnded("B-KX 9999", tested, false);
    EXPECT_TRUE(services.messageBoxes.empty());
    reports.tick(false);
    ASSERT_EQ(services.messageBoxes.size(), 1u);
    EXPECT_EQ(services.messageBoxes[0].caption, "report");
    EXPECT_NE(services.messageBoxes[0].text.find(controlSettings.report.notWrittenNotice),
              std::string::npos);
    EXPECT_NE(services.messageBoxes[0].text.find("B-KX 9999"), std::string::npos);
    // The failure is told only once.
    reports.tick(false);
    EXPECT_EQ(services.messageBoxes.size(), 1u);
}

// The program ends while reports wait (killed: nothing of it runs at its end); the next start
// writes them, in order, once its kept results are in, and then forgets them.
TEST_P(TestReportsTest, WaitingReportsAreWrittenAfterTheNextStart) {
    raw().execute("insert into workdata(\"RegisterNumber\", \"TestDateTime\") "
                  "values('AB 1', '2026-12-13 04:05:06')");
    reports.testEnded("B-KX 4127", tested, true);
    reports.testEnded("AB 1", {2026, 12, 13, 4, 5, 6}, true);
    const std::filesystem::path waiting = dir.path() / "reports.waiting";
    // The waiting reports are listed in reports.waiting as soon as they wait.
    EXPECT_TRUE(std::filesystem::exists(waiting));

    // A new object on the same directory stands for the next start; the first object is never
    // asked to write.
    TestReports next{dir.path()};
    next.tick(true);
    EXPECT_FALSE(reported(report)) << "its results are still kept";
    next.tick(false);
    EXPECT_TRUE(reported(report));
    EXPECT_TRUE(reported("AB_1_2026-12-13_04-05-06.html"));
    EXPECT_FALSE(std::filesystem::exists(waiting));
    EXPECT_TRUE(services.messageBoxes.empty());

    std::filesystem::remove(reportFolder() / report);
    // Once the list is forgotten, a further start writes nothing again, even though the file is
    // gone.
    TestReports third{dir.path()};
    third.tick(false);
    EXPECT_FALSE(reported(report)) << "written once";
}

// Any refused or in-doubt statement fails the test.
class NoNotices : public ResultNotices {
public:
    void databaseAway(const std::string&) override {}
    void resultsWritten(std::size_t) override {}
    void resultRefused(const std::string& statement, const std::string&,
                       const std::string&) override {
        ADD_FAILURE() << statement;
    }
    void resultInDoubt(const std::string& statement) override { ADD_FAILURE() << statement; }
};

// A test that ends while the database is away keeps its results and its seal request; its
// report waits for both and shows the seal.
TEST_P(TestReportsTest, AReportThatWaitedForKeptResultsShowsTheSealWrittenWithThem) {
    ResultsJournal journal(dir.path());
    ResultsDatabaseRunner runner;
    NoNotices notices;
    ResultWriter writer(journal, runner, notices);
    setResultWriter(&writer);
    databaseAway();
    // The database is away, so the update is kept in the journal.
    runResultStatement("update workdata set \"BFLAx1\"=3100 where \"RegisterNumber\" = "
                       "'B-KX 4127' and \"TestDateTime\" = '2026-12-13 01:02:03'");
    // The seal request is kept behind the update.
    sealTestResults(1, {"B-KX 4127", tested});
    ASSERT_TRUE(writer.keeping());
    reports.testEnded("B-KX 4127", tested, writer.keeping());

    databaseBack();
    reports.tick(writer.keeping());
    EXPECT_FALSE(reported(report)) << "the results are still kept";
    writer.writeAll();
    reports.tick(writer.keeping());
    setResultWriter(nullptr);
    // A limit of 2 lets a second seal show up as a size of 2.
    const std::vector<DbRow> seals = raw().query("select \"Seal\" from sealbook", {}, 2);
    ASSERT_EQ(seals.size(), 1u);
    const std::string html = fileText((reportFolder() / report).string());
    EXPECT_NE(html.find("<span class=\"sealhex\">" + valueOf(seals[0], "Seal") + "</span>"),
              std::string::npos)
        << html;
}

// Each test runs once for each server.
INSTANTIATE_TEST_SUITE_P(Servers, TestReportsTest,
                         ::testing::Values(Server::SQLite, Server::PostgreSQL), serverName);

} // namespace

} // namespace inspline
