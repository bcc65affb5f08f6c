/*
 * Checks the pieces a seal is built from, without a database. testRowColumns must match both
 * schema files' workdata and wastebook columns in order and stored type. canonicalValue gives one
 * text for a value whichever server returned it, and sealedContent lays out the line, the workdata
 * fields and any wastebook fields. sealOf chains a previous seal to content, seal requests
 * round-trip through their text, and sealRecordOf reads a sealbook row.
 */
#include "db/db_error.h"
#include "db/schema_setup.h"
#include "db/sealed_content.h"
#include "db/test_seal.h"
#include "platform/exception.h"
#include "results_database_fixture.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace inspline {
namespace {

// Column names in testRowColumns order, for comparison with a schema object's column list.
std::vector<std::string> namesOf(const std::vector<ResultColumn>& columns) {
    std::vector<std::string> names;
    for (const ResultColumn& column : columns) {
        names.push_back(column.name);
    }
    return names;
}

TEST(SealedContent, TakesEveryColumnOfBothTestTablesInTheirOrder) {
    for (const char* file : {"postgresql.sql", "sqlite.sql"}) {
        for (const SchemaObject& object :
             readSchema(fileText(std::string(INSPLINE_SOURCE_DIR "/db/schema/") + file))) {
            // Only the two test tables are compared; each must hold exactly the sealed columns, in
            // the same order.
            if (object.name == "workdata" || object.name == "wastebook") {
                EXPECT_EQ(namesOf(testRowColumns()), object.columns) << file << " " << object.name;
            }
        }
    }
}

TEST(SealedContent, WritesEachColumnAsItsTypeIsStored) {
    const std::string ddl = fileText(INSPLINE_SOURCE_DIR "/db/schema/sqlite.sql");
    // Searching starts at the workdata table's definition, so each column's type is read from that
    // table.
    const std::string workdata = ddl.substr(ddl.find("create table workdata"));
    for (const ResultColumn& column : testRowColumns()) {
        std::smatch type;
        ASSERT_TRUE(
            std::regex_search(workdata, type, std::regex("\"" + column.name + "\" ([A-Z]+)")))
            << column.name;
        // TEXT maps to text, TIMESTAMP to time, and any other type to number.
        const ValueKind stored = type[1] == "TEXT"        ? ValueKind::text
                                 : type[1] == "TIMESTAMP" ? ValueKind::time
                                                          : ValueKind::number;
        EXPECT_EQ(column.kind, stored) << column.name;
    }
}

// The same value as either server gives it back is the same in the seal.
TEST(SealedContent, WritesValuesInOneFormWhicheverServerGaveThem) {
    // Numbers lose trailing zeros, a trailing point, leading zeros and a plus sign; -0.0 becomes 0
    // and .5 becomes 0.5. Exponent forms and empty strings pass unchanged. Null is written \N, and
    // a text that reads \N gets its backslash doubled so the two stay distinct.
    const struct {
        std::optional<std::string> value;
        ValueKind kind;
        const char* written;
    } cases[] = {
        {std::nullopt, ValueKind::text, "\\N"},
        {std::nullopt, ValueKind::number, "\\N"},
        {"", ValueKind::text, ""},
        {"\\N", ValueKind::text, "\\\\N"},
        {"a\nb\rc\\d", ValueKind::text, "a\\nb\\rc\\\\d"},
        {"12 0 -3 ", ValueKind::text, "12 0 -3 "},
        {"1.50", ValueKind::number, "1.5"},
        {"1.5", ValueKind::number, "1.5"},
        {"2.0", ValueKind::number, "2"},
        {"2.", ValueKind::number, "2"},
        {"800", ValueKind::number, "800"},
        {"0800", ValueKind::number, "800"},
        {"+3.10", ValueKind::number, "3.1"},
        {"-0.0", ValueKind::number, "0"},
        {"-2.50", ValueKind::number, "-2.5"},
        {".5", ValueKind::number, "0.5"},
        {"0", ValueKind::number, "0"},
        {"1e5", ValueKind::number, "1e5"},
        {"", ValueKind::number, ""},
        {"2026-12-14 03:05:09", ValueKind::time, "2026-12-14 03:05:09"},
        {"2026-12-14 03:05:09.000", ValueKind::time, "2026-12-14 03:05:09"},
        {"no time", ValueKind::time, "no time"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(canonicalValue(c.value, c.kind), c.written) << c.value.value_or("null");
    }
}

TEST(SealedContent, HoldsTheLineTheVehicleRowAndTheHistoryRowWhenThereIsOne) {
    // Colour is not a sealed column and is left out. Sealed columns missing from the row, such as
    // RepeatTimes and the last column SuspSerR2, are written as \N.
    const DbRow vehicle{{"RegisterNumber", "B-X 1"},
                        {"TestDateTime", "2026-12-14 03:05:09"},
                        {"SideSlip1", "2.50"},
                        {"AxleWeight1", std::nullopt},
                        {"Colour", "red"}};
    const std::string content = sealedContent(3, vehicle, std::nullopt);
    const auto fields = contentFields(content);
    // One line field plus one field per sealed column.
    ASSERT_EQ(fields.size(), 1 + testRowColumns().size());
    EXPECT_EQ(fields[0], (std::pair<std::string, std::string>{"line", "3"}));
    EXPECT_EQ(fields[1], (std::pair<std::string, std::string>{"workdata.RegisterNumber", "B-X 1"}));
    EXPECT_EQ(fields[2], (std::pair<std::string, std::string>{"workdata.TestDateTime",
                                                              "2026-12-14 03:05:09"}));
    EXPECT_EQ(fields[3], (std::pair<std::string, std::string>{"workdata.RepeatTimes", "\\N"}));
    EXPECT_NE(content.find("\nworkdata.SideSlip1=2.5\n"), std::string::npos);
    EXPECT_EQ(content.find("Colour"), std::string::npos);
    EXPECT_TRUE(content.ends_with("\nworkdata.SuspSerR2=\\N\n"));

    // With history, the workdata part is an exact prefix and the wastebook fields follow, doubling
    // the column fields.
    const std::string withHistory = sealedContent(3, vehicle, vehicle);
    EXPECT_TRUE(withHistory.starts_with(content));
    EXPECT_NE(withHistory.find("\nwastebook.SideSlip1=2.5\n"), std::string::npos);
    EXPECT_EQ(contentFields(withHistory).size(), 1 + 2 * testRowColumns().size());
}

TEST(SealedContent, SealsThePreviousSealAndTheContent) {
    // The link before a line's first seal is 64 zeros.
    EXPECT_EQ(firstPreviousSeal(), std::string(64, '0'));
    EXPECT_EQ(sealOf(firstPreviousSeal(), "line=1\nworkdata.X=1\n"),
              "99a6d536c1d6dd6b8f2a7d79fb3334dd88c72dc35544cf83431dee7f730a4a29");
    // Changing only the previous seal changes the result, so each seal depends on the one before
    // it.
    EXPECT_NE(sealOf(std::string(63, '0') + "1", "line=1\nworkdata.X=1\n"),
              sealOf(firstPreviousSeal(), "line=1\nworkdata.X=1\n"));
}

// The round trip covers doubled quotes inside a plate and empty plate and time fields.
TEST(SealRequest, IsATextTheJournalKeepsAndGivesBack) {
    for (const SealRequest& request :
         {SealRequest{1, "B-KX 4127", "2026-12-14 03:05:09"},
          SealRequest{12, "O'BRIEN''S", "2026-01-02 00:00:00"}, SealRequest{2, "", ""}}) {
        const std::string text = sealRequestText(request);
        EXPECT_EQ(sealRequestOf(text), request) << text;
    }
    EXPECT_EQ(sealRequestText({1, "O'B", "2026-12-14 03:05:09"}),
              "seal test line=1 time='2026-12-14 03:05:09' plate='O''B'");
}

// Rejected: other SQL that contains the words, a non-numeric line, a trailing statement, an
// unclosed quote, missing fields, and fields in another order.
TEST(SealRequest, IsNoResultStatement) {
    for (const char* text :
         {"update workdata set \"SideSlip1\"=2.0 where \"RegisterNumber\" = 'seal test line=1'",
          "seal test line=x time='2026-12-14 03:05:09' plate='A'",
          "seal test line=1 time='2026-12-14 03:05:09' plate='A' ; drop table workdata",
          "seal test line=1 time='2026-12-14 03:05:09' plate='A", "seal test line=1",
          "seal test line=1 plate='A' time='2026-12-14 03:05:09'"}) {
        EXPECT_EQ(sealRequestOf(text), std::nullopt) << text;
    }
}

// The test time loses its fractional seconds, and a non-numeric line throws platform::Exception.
TEST(SealRecord, IsReadFromASealbookRow) {
    const SealRecord record = sealRecordOf({{"Line", "2"},
                                            {"Sequence", "17"},
                                            {"RegisterNumber", "B-X 1"},
                                            {"TestDateTime", "2026-12-14 03:05:09.000"},
                                            {"Content", "line=2\n"},
                                            {"PreviousSeal", "p"},
                                            {"Seal", "s"},
                                            {"SealedAt", "2026-12-14 03:09:00"}});
    EXPECT_EQ(record.line, 2);
    EXPECT_EQ(record.sequence, 17);
    EXPECT_EQ(record.testTime, "2026-12-14 03:05:09");
    EXPECT_EQ(record.content, "line=2\n");
    EXPECT_THROW(sealRecordOf({{"Line", "two"}, {"Sequence", "1"}}), platform::Exception);
}

} // namespace
} // namespace inspline
