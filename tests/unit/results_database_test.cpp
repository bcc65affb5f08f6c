/*
 * Runs the results database functions against a fresh SQLite file and against the PostgreSQL
 * server the fixture reaches, and checks the two literal helpers on their own. Rows go in through
 * runStatement or appendRow and are read back through the lookups, or through the fixture's raw
 * connection, which bypasses the program's code page conversion. The lookups tested here match
 * plates regardless of case, take prefixes literally and read missing values as empty optionals.
 * The last test needs no fixture: it points the connection at an unknown data source and restores
 * the default afterwards.
 */
#include "results_database_fixture.h"

#include "config/control_settings.h"
#include "platform/exception.h"

#include <string>
#include <vector>

namespace inspline {

namespace {

using Row = std::optional<DbRow>;

TEST(SqlLiterals, TextsAreQuotedWithTheirQuotesDoubledAndTimesHaveWholeSeconds) {
    // Quotes are doubled, so a text holding a quote and a statement stays one literal, and the
    // empty text becomes two quotes.
    const std::vector<std::pair<std::string, std::string>> texts{
        {"", "''"},
        {"ABC123", "'ABC123'"},
        {"O'BRIEN", "'O''BRIEN'"},
        {"x'); drop table workdata; --", "'x''); drop table workdata; --'"},
        {"''", "''''''"},
    };
    for (const auto& [text, literal] : texts) {
        EXPECT_EQ(sqlText(text), literal) << text;
    }
    // Milliseconds are dropped, not rounded: 07 seconds and 999 ms stay 07.
    EXPECT_EQ(sqlDateTime({2026, 3, 4, 5, 6, 7, 999}), "2026-03-04 05:06:07");
    EXPECT_EQ(sqlDateTime({2026, 12, 31, 23, 59, 59, 0}), "2026-12-31 23:59:59");
}

TEST_P(ResultsDatabaseTest, TwoStatementsInOneTextBothRun) {
    // Both inserts of the one text land, so a single call can carry several statements separated
    // by semicolons.
    runStatement("insert into workdata(\"RegisterNumber\",\"RepeatTimes\") values('A1',1); "
                 "insert into workdata(\"RegisterNumber\",\"RepeatTimes\") values('A2',2);");
    EXPECT_EQ(rowCount("workdata"), 2u);
}

TEST_P(ResultsDatabaseTest, ExactLookupIgnoresCaseAndReadsNulls) {
    runStatement("insert into vehicledata(\"RegisterNumber\",\"Owner\",\"RegistDate\") "
                 "values('ABC123','Wang','2020-05-06 00:00:00')");
    // The lower-case lookup finds the upper-case plate, and the row returns the case as stored.
    const Row row = findRow("vehicledata", "RegisterNumber", "abc123");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->at("RegisterNumber"), "ABC123");
    EXPECT_EQ(row->at("Owner"), "Wang");
    EXPECT_EQ(row->at("Model"), std::nullopt);
    ASSERT_TRUE(row->at("RegistDate"));
    // Only the first 19 characters are compared, so anything a server appends after the seconds
    // does not matter.
    EXPECT_EQ(row->at("RegistDate")->substr(0, 19), "2020-05-06 00:00:00");
    // Neither a shorter nor a longer plate matches, because the lookup compares the whole value.
    EXPECT_FALSE(findRow("vehicledata", "RegisterNumber", "ABC12"));
    EXPECT_FALSE(findRow("vehicledata", "RegisterNumber", "ABC1234"));
    EXPECT_TRUE(findRow("vehicledata", "Owner", "WANG"));
}

TEST_P(ResultsDatabaseTest, AHistoryRowIsFoundByItsPlateAndItsStartTime) {
    runStatement("insert into wastebook(\"RegisterNumber\",\"TestDateTime\",\"RepeatTimes\") values"
                 "('B-KX 4127','2026-12-13 01:02:03',3),('B-KX 4127','2026-12-14 01:02:03',4),"
                 "('OTHER','2026-12-13 01:02:03',5)");
    const struct {
        const char* plate;
        platform::DateTime time;
        std::optional<std::string> repeatTimes;
    } cases[] = {
        {"b-kx 4127", {2026, 12, 13, 1, 2, 3}, "3"},
        {"B-KX 4127", {2026, 12, 14, 1, 2, 3, 600}, "4"},
        {"OTHER", {2026, 12, 13, 1, 2, 3}, "5"},
        {"B-KX 4127", {2026, 12, 13, 1, 2, 4}, std::nullopt},
        {"B-KX 412", {2026, 12, 13, 1, 2, 3}, std::nullopt},
    };
    for (const auto& c : cases) {
        const Row row = findHistoryRow(c.plate, c.time);
        EXPECT_EQ(row ? row->at("RepeatTimes") : std::nullopt, c.repeatTimes) << c.plate;
    }
}

TEST_P(ResultsDatabaseTest, PrefixLookupTakesTheFirstInOrderAndTreatsWildcardsAsText) {
    for (const char* plate : {"ABC129", "ABC123", "A%C777", "A_C555", "XBC100"}) {
        runStatement("insert into vehicledata(\"RegisterNumber\") values(" + sqlText(plate) + ")");
    }
    // 'abc12' finds ABC123 although ABC129 went in first, so the first row comes by sort order,
    // not by insertion. The empty prefix gives A%C777, the first of all five. % and _ match only
    // themselves, so '_BC' misses XBC100.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"abc12", "ABC123"},   {"ABC129", "ABC129"}, {"ABC1299", std::nullopt},
        {"A%C", "A%C777"},     {"A_C", "A_C555"},    {"A%", "A%C777"},
        {"_BC", std::nullopt}, {"%", std::nullopt},  {"", "A%C777"},
    };
    for (const auto& [prefix, plate] : cases) {
        const Row row = findRowByPrefix("vehicledata", "RegisterNumber", prefix);
        EXPECT_EQ(row ? row->at("RegisterNumber") : std::nullopt, plate) << prefix;
    }
}

TEST_P(ResultsDatabaseTest, QuotesInTextsAreStoredVerbatimAndChangeNoStatement) {
    const std::string owner = "x'); drop table workdata; --";
    appendRow("vehicledata", {{"RegisterNumber", sqlText("O'BRIEN")}, {"Owner", sqlText(owner)}});
    // The update finds its row by the plate in another case, with the quote inside it.
    updateRow("vehicledata", "RegisterNumber", "o'brien", {{"VIN", sqlText("V'1")}});
    const Row row = findRow("vehicledata", "RegisterNumber", "O'BRIEN");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->at("Owner"), owner);
    EXPECT_EQ(row->at("VIN"), "V'1");
    EXPECT_TRUE(findRow("vehicledata", "Owner", owner));
    EXPECT_TRUE(findRowByPrefix("vehicledata", "RegisterNumber", "O'B"));
    // workdata still exists and is empty, so the owner's text never ran as a statement.
    EXPECT_EQ(rowCount("workdata"), 0u);
}

TEST_P(ResultsDatabaseTest, TextsAreStoredAsUtf8FromTheInputCodePage) {
    // With the input code page set, texts go into the database as UTF-8 and come out of the
    // lookups in the input code page. The raw connection sees the UTF-8 bytes.
    controlSettings.charsets.input = 134;
    const std::string owner = "\xD5\xC5\xC8\xFD"; // 张三 in GB2312
    const std::string model = "\xBD\xDD\xB4\xEF"; // 捷达
    appendRow("vehicledata", {{"RegisterNumber", sqlText("B1")}, {"Owner", sqlText(owner)}});
    appendRow("vehiclemodel", {{"Model", sqlText(model)}});
    EXPECT_EQ(raw().query("select \"Owner\" from vehicledata", {}, 1).at(0).at("Owner"),
              "\xE5\xBC\xA0\xE4\xB8\x89");
    const Row row = findRow("vehicledata", "Owner", owner);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->at("Owner"), owner);
    EXPECT_TRUE(findRowByPrefix("vehiclemodel", "Model", "\xBD\xDD"));
}

TEST_P(ResultsDatabaseTest, LongCurvesAreReadWhole) {
    std::string curve;
    // The 5500 values from -20 to 979 make a text of 21 286 characters, which must come back
    // unchanged.
    for (int i = 0; i < 5500; ++i) {
        curve += std::to_string(i % 1000 - 20) + " ";
    }
    runStatement("insert into workdata(\"RegisterNumber\") values('C1'); update workdata set "
                 "\"SuspSerL1\"='" +
                 curve + "' where \"RegisterNumber\"='C1';");
    const Row row = findRow("workdata", "RegisterNumber", "C1");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->at("SuspSerL1"), curve);
}

TEST_P(ResultsDatabaseTest, ARejectedStatementThrowsTheDriversMessageAndTheNextOneRuns) {
    try {
        // The driver's message must name the unknown column.
        runStatement("update workdata set \"NoSuchColumn\"=1 where \"RegisterNumber\"='A'");
        FAIL() << "the statement ran";
    } catch (const platform::Exception& e) {
        EXPECT_NE(e.message().find("NoSuchColumn"), std::string::npos) << e.message();
    }
    // A failing second statement of a text takes the first one back.
    EXPECT_THROW(runStatement("insert into workdata(\"RegisterNumber\") values('D1'); "
                              "insert into nosuchtable values(1);"),
                 platform::Exception);
    // D1 is absent because the whole text failed. D2 then goes in, which shows the connection is
    // still usable.
    EXPECT_FALSE(findRow("workdata", "RegisterNumber", "D1"));
    runStatement("insert into workdata(\"RegisterNumber\") values('D2')");
    EXPECT_TRUE(findRow("workdata", "RegisterNumber", "D2"));
}

INSTANTIATE_TEST_SUITE_P(Servers, ResultsDatabaseTest,
                         ::testing::Values(Server::SQLite, Server::PostgreSQL), serverName);

TEST(ResultsDatabaseConnection, AnUnreachableDatabaseThrowsTheDriversMessage) {
    // A data source name expected not to exist, so connecting must fail.
    controlSettings.database.connection = "DSN=inspline_no_such_source";
    // Closes the open connection so that the next call connects with the new string.
    closeResultsDatabase();
    try {
        runStatement("delete from workdata");
        FAIL() << "connected";
    } catch (const platform::Exception& e) {
        EXPECT_FALSE(e.message().empty());
    }
    // A lookup throws as well, instead of returning an empty row.
    EXPECT_THROW(findRow("workdata", "RegisterNumber", "A"), platform::Exception);
    // Restores the default connection for the tests that follow.
    controlSettings.database.connection = defaultDatabaseConnection;
}

} // namespace

} // namespace inspline
