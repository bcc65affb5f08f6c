/*
 * Checks the texts of the statements that create or renew a vehicle's workdata row when it is
 * booked, then runs them on SQLite and PostgreSQL to see the rows they leave.
 */
#include "db/test_row_statements.h"
#include "results_database_fixture.h"

#include <string>
#include <vector>

namespace inspline {

namespace {

const platform::DateTime bookedAt{2026, 3, 14, 9, 26, 53, 589};

TEST(TestRowStatements, TextsAreTheTemplatesWithEscapedPlatesAndWholeSeconds) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // Quotes in plates are doubled, milliseconds are dropped, and RepeatTimes is written as the
    // given count plus one: 1 gives '2' and 4 gives 5.
    const std::vector<Case> cases{
        {firstInspectionRowStatement("ABC123", bookedAt, 1),
         "delete from workdata  where \"RegisterNumber\"='ABC123'; insert into "
         "workdata(\"RegisterNumber\",\"TestDateTime\",\"RepeatTimes\") "
         "values('ABC123','2026-03-14 09:26:53','2');"},
        {firstInspectionRowStatement("O'BRIEN", bookedAt, 1),
         "delete from workdata  where \"RegisterNumber\"='O''BRIEN'; insert into "
         "workdata(\"RegisterNumber\",\"TestDateTime\",\"RepeatTimes\") "
         "values('O''BRIEN','2026-03-14 09:26:53','2');"},
        {reinspectionRowStatement("ABC123", bookedAt, 4),
         "update workdata set \"RepeatTimes\"=5,\"TestDateTime\"='2026-03-14 09:26:53' where "
         "\"RegisterNumber\"='ABC123';"},
        {reinspectionRowStatement("x'; --", {2027, 1, 2, 3, 4, 5, 0}, 2147483647),
         "update workdata set \"RepeatTimes\"=-2147483648,\"TestDateTime\"='2027-01-02 "
         "03:04:05' where \"RegisterNumber\"='x''; --';"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.text, c.expected);
    }
}

using TestRowOnServer = ResultsDatabaseTest;

TEST_P(TestRowOnServer, AFirstInspectionLeavesOneFreshRowAndAReinspectionCountsOn) {
    // An old row with other results must be replaced, not merged into.
    runStatement("insert into workdata(\"RegisterNumber\",\"RepeatTimes\",\"AxleWeight1\") "
                 "values('O''BRIEN',7,900)");
    runStatement(firstInspectionRowStatement("O'BRIEN", bookedAt, 1));
    std::vector<DbRow> rows = raw().query("select * from workdata", {}, 10);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("RepeatTimes"), "2");
    // Only the first 19 characters are compared, so a fractional part a server may add does not
    // matter.
    EXPECT_EQ(rows[0].at("TestDateTime")->substr(0, 19), "2026-03-14 09:26:53");
    // The fresh row keeps none of the old results.
    EXPECT_EQ(rows[0].at("AxleWeight1"), std::nullopt);

    // A re-inspection counts 2 on to 3 and sets the new time on the same row.
    runStatement(reinspectionRowStatement("O'BRIEN", {2026, 3, 15, 8, 0, 0, 0}, 2));
    rows = raw().query("select * from workdata", {}, 10);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("RepeatTimes"), "3");
    EXPECT_EQ(rows[0].at("TestDateTime")->substr(0, 19), "2026-03-15 08:00:00");
}

INSTANTIATE_TEST_SUITE_P(Servers, TestRowOnServer,
                         ::testing::Values(Server::SQLite, Server::PostgreSQL), serverName);

} // namespace

} // namespace inspline
