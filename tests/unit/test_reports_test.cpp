#include "core/test_reports.h"
#include "db/results_database.h"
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
        controlSettings.reportFolder = (dir.path() / "reports").string();
        raw().execute("insert into workdata(\"RegisterNumber\", \"TestDateTime\") "
                      "values('B-KX 4127', '2026-12-13 01:02:03')");
    }

    static bool reported(const std::string& name) {
        return std::filesystem::exists(reportFolder() / name);
    }
    void databaseAway() {
        connection = controlSettings.databaseConnection;
        controlSettings.databaseConnection = "DSN=inspline_no_such_source";
        closeResultsDatabase();
    }
    void databaseBack() {
        controlSettings.databaseConnection = connection;
        closeResultsDatabase();
    }

    const platform::DateTime tested{2026, 12, 13, 1, 2, 3};
    const std::string report = "B-KX_4127_2026-12-13_01-02-03.html";
    std::string connection;
    TestReports reports;
};

TEST_P(TestReportsTest, AReportIsWrittenWhenItsTestEnds) {
    reports.testEnded("B-KX 4127", tested, false);
    EXPECT_TRUE(reported(report));
    reports.tick(false);
    EXPECT_TRUE(services.messageBoxes.empty());
}

TEST_P(TestReportsTest, AReportWaitsWhileItsResultsAreKeptOrTheDatabaseIsAway) {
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
    EXPECT_NE(services.messageBoxes[0].text.find(controlSettings.reportNotWrittenNotice),
              std::string::npos);
    EXPECT_NE(services.messageBoxes[0].text.find("B-KX 9999"), std::string::npos);
    reports.tick(false);
    EXPECT_EQ(services.messageBoxes.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Servers, TestReportsTest,
                         ::testing::Values(Server::SQLite, Server::PostgreSQL), serverName);

} // namespace

} // namespace inspline
