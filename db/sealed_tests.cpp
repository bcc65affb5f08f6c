#include "db/sealed_tests.h"

#include "db/db_error.h"
#include "db/odbc_connection.h"
#include "db/results_database.h"

#include <charconv>
#include <limits>
#include <utility>

namespace inspline {

namespace {

constexpr std::size_t allRows = std::numeric_limits<std::size_t>::max();

// The window's condition on "TestDateTime" with " where " before it; empty for a window
// without ends. Times go in as literals: PostgreSQL compares
// a timestamp with no text parameter.
std::string windowCondition(const TestWindow& window) {
    std::string condition;
    if (window.from) {
        condition += "\"TestDateTime\" >= '" + sqlDateTime(*window.from) + "'";
    }
    if (window.to) {
        condition += std::string(condition.empty() ? "" : " and ") + "\"TestDateTime\" <= '" +
                     sqlDateTime(*window.to) + "'";
    }
    return condition.empty() ? condition : " where " + condition;
}

std::int64_t numberIn(const DbRow& row, const std::string& column) {
    const std::string& text = valueOf(row, column);
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) {
        throw DbError(DbErrorKind::rejected,
                      "a " + column + " of sealbook is no number: \"" + text + "\"");
    }
    return number;
}

// A seal's time as the statements write it, or nullopt when the seal row holds no time.
std::optional<std::string> timeOf(const SealRecord& seal) {
    const std::optional<platform::DateTime> time = platform::parseDateTime(seal.testTime);
    return time ? std::optional(sqlDateTime(*time)) : std::nullopt;
}

void readRows(OdbcConnection& connection, const std::string& table, const TestWindow& window,
              const std::vector<const SealRecord*>& outside, std::vector<DbRow>& rows) {
    rows = connection.query("select * from " + table + windowCondition(window) +
                                " order by upper(\"RegisterNumber\"), \"TestDateTime\"",
                            {}, allRows);
    for (const SealRecord* seal : outside) {
        const std::optional<std::string> time = timeOf(*seal);
        if (!time) {
            continue;
        }
        for (DbRow& row : connection.query("select * from " + table +
                                               " where upper(\"RegisterNumber\") = upper(?) and "
                                               "\"TestDateTime\" = '" +
                                               *time + "'",
                                           {seal->plate}, allRows)) {
            rows.push_back(std::move(row));
        }
    }
}

} // namespace

SealedTests readSealedTests(OdbcConnection& connection, const TestWindow& window) {
    SealedTests tests;
    const std::vector<DbRow> ranges = connection.query(
        "select \"Line\" as line, min(\"Sequence\") as lowest, max(\"Sequence\") as highest "
        "from sealbook" +
            windowCondition(window) + " group by \"Line\" order by \"Line\"",
        {}, allRows);
    std::vector<const SealRecord*> outside;
    for (const DbRow& range : ranges) {
        const std::int64_t line = numberIn(range, "line");
        const std::int64_t lowest = numberIn(range, "lowest");
        for (const DbRow& row : connection.query(
                 "select * from sealbook where \"Line\" = " + std::to_string(line) +
                     " and \"Sequence\" between " + std::to_string(lowest) + " and " +
                     std::to_string(numberIn(range, "highest")) + " order by \"Sequence\"",
                 {}, allRows)) {
            tests.seals.push_back(sealRecordOf(row));
        }
        if (window.from) {
            tests.chainStarts[static_cast<int>(line)] = lowest;
        }
    }
    for (const SealRecord& seal : tests.seals) {
        const std::string time = timeOf(seal).value_or(seal.testTime);
        if ((window.from && time < sqlDateTime(*window.from)) ||
            (window.to && time > sqlDateTime(*window.to))) {
            outside.push_back(&seal);
        }
    }
    readRows(connection, "workdata", window, outside, tests.workdata);
    readRows(connection, "wastebook", window, outside, tests.wastebook);
    return tests;
}

std::optional<SealRecord> readSeal(OdbcConnection& connection, const std::string& seal) {
    const std::vector<DbRow> rows =
        connection.query("select * from sealbook where \"Seal\" = ?", {seal}, 1);
    if (rows.empty()) {
        return std::nullopt;
    }
    return sealRecordOf(rows[0]);
}

} // namespace inspline
