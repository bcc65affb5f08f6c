/*
 * Reads, in batches, the sealbook rows and the stored rows that the seal check needs.
 * readSealedTests finds each line's lowest and highest sequence number in the window. It then
 * pages through that range up to batchSize seals at a time, and readRowsOf adds each batch's
 * workdata rows by plate and wastebook rows by test time. chainStarts and sealsBefore make every
 * batch after the first continue from the previous batch's last seal. readUnsealedRows takes a
 * table's plate and time pairs minus those of sealbook and hands over the matching rows in
 * batches; readSeal looks up one seal by its text.
 */
#include "db/sealed_tests.h"

#include "db/db_error.h"
#include "db/odbc_connection.h"
#include "db/results_database.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <set>
#include <utility>

namespace inspline {

namespace {

// Passed as a query's row limit, this means no cap.
constexpr std::size_t allRows = std::numeric_limits<std::size_t>::max();

// The window's conditions on "TestDateTime". Times go in as literals: PostgreSQL compares a
// timestamp with no text parameter.
std::vector<std::string> windowConditions(const TestWindow& window) {
    std::vector<std::string> conditions;
    if (window.from) {
        conditions.push_back("\"TestDateTime\" >= '" + sqlDateTime(*window.from) + "'");
    }
    if (window.to) {
        conditions.push_back("\"TestDateTime\" <= '" + sqlDateTime(*window.to) + "'");
    }
    return conditions;
}

// " where " and the conditions, or nothing without one.
std::string whereOf(const std::vector<std::string>& conditions) {
    std::string where;
    for (const std::string& condition : conditions) {
        where += (where.empty() ? " where " : " and ") + condition;
    }
    return where;
}

// The conditions are taken by value, so the caller's vector stays unchanged.
std::vector<std::string> with(std::vector<std::string> conditions, const std::string& condition) {
    conditions.push_back(condition);
    return conditions;
}

// The whole text must parse as an integer, otherwise the sealbook row is rejected with DbError.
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
    // When testTime does not parse, the result is nullopt, so no query by time is made for that
    // seal.
    const std::optional<platform::DateTime> time = platform::parseDateTime(seal.testTime);
    return time ? std::optional(sqlDateTime(*time)) : std::nullopt;
}

bool outsideOf(const TestWindow& window, const SealRecord& seal) {
    // The comparison is between texts in sqlDateTime's form; a time that does not parse is
    // compared as written.
    const std::string time = timeOf(seal).value_or(seal.testTime);
    return (window.from && time < sqlDateTime(*window.from)) ||
           (window.to && time > sqlDateTime(*window.to));
}

// "in (" and a placeholder a value, ")".
std::string inList(std::size_t values, const std::string& placeholder) {
    std::string list;
    for (std::size_t i = 0; i < values; ++i) {
        list += (i == 0 ? "in (" : ", ") + placeholder;
    }
    return list + ")";
}

// The rows of table whose condition holds (with the window's), and after them those of the
// batch's tests outside the window: a test sealed out of time order.
std::vector<DbRow> rowsOf(OdbcConnection& connection, const std::string& table,
                          const TestWindow& window, const std::string& condition,
                          const std::vector<std::string>& parameters,
                          const std::vector<SealRecord>& seals) {
    // Rows come back ordered by upper-cased plate and then time; rows appended below for
    // out-of-window seals come after them, outside that order.
    std::vector<DbRow> rows = connection.query(
        "select * from " + table + whereOf(with(windowConditions(window), condition)) +
            " order by upper(\"RegisterNumber\"), \"TestDateTime\"",
        parameters, allRows);
    // A sequence range can hold a seal whose time lies outside the window. Its rows are fetched by
    // one query per seal, by exact plate and time. With no window end at all, outsideOf is never
    // true and no extra query runs.
    for (const SealRecord& seal : seals) {
        const std::optional<std::string> time = timeOf(seal);
        if (!time || !outsideOf(window, seal)) {
            continue;
        }
        for (DbRow& row : connection.query("select * from " + table +
                                               " where upper(\"RegisterNumber\") = upper(?) and "
                                               "\"TestDateTime\" = '" +
                                               *time + "'",
                                           {seal.plate}, allRows)) {
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

// The batch's rows: the workdata rows of its plates (the newest tells whether a sealed test's
// row was replaced by a later test's) and the wastebook rows of its tests' times.
void readRowsOf(OdbcConnection& connection, const TestWindow& window, SealedTests& batch) {
    // The sets remove duplicates, so each plate is one parameter and each time one quoted literal.
    std::set<std::string> plates;
    std::set<std::string> times;
    for (const SealRecord& seal : batch.seals) {
        plates.insert(seal.plate);
        if (const std::optional<std::string> time = timeOf(seal)) {
            times.insert("'" + *time + "'");
        }
    }
    // All rows of the plates in the window are read, not only those at sealed times, so a newer
    // row shows that a later test replaced a sealed one.
    batch.workdata = rowsOf(connection, "workdata", window,
                            "upper(\"RegisterNumber\") " + inList(plates.size(), "upper(?)"),
                            {plates.begin(), plates.end()}, batch.seals);
    // When no seal's time parses, the batch keeps no wastebook rows.
    if (times.empty()) {
        return;
    }
    std::string timeList;
    for (const std::string& time : times) {
        timeList += (timeList.empty() ? "" : ", ") + time;
    }
    batch.wastebook = rowsOf(connection, "wastebook", window,
                             "\"TestDateTime\" in (" + timeList + ")", {}, batch.seals);
}

} // namespace

void readSealedTests(OdbcConnection& connection, const TestWindow& window,
                     std::optional<int> onlyLine, std::size_t batchSize,
                     const std::function<void(const SealedTests&)>& checkBatch) {
    std::vector<std::string> conditions = windowConditions(window);
    if (onlyLine) {
        conditions.push_back("\"Line\" = " + std::to_string(*onlyLine));
    }
    // One row comes back per line. Every sequence number between min and max is read later, even
    // when its time lies outside the window.
    const std::vector<DbRow> ranges = connection.query(
        "select \"Line\" as line, min(\"Sequence\") as lowest, max(\"Sequence\") as highest "
        "from sealbook" +
            whereOf(conditions) + " group by \"Line\" order by \"Line\"",
        {}, allRows);
    for (const DbRow& range : ranges) {
        const int line = static_cast<int>(numberIn(range, "line"));
        const std::int64_t highest = numberIn(range, "highest");
        std::int64_t next = numberIn(range, "lowest");
        std::optional<std::string> sealBefore;
        // Example: lowest 10, highest 60, batchSize 25 and no gaps gives batches 10–34, 35–59 and
        // 60. A batchSize of 0 is treated as 1.
        while (next <= highest) {
            SealedTests batch;
            for (const DbRow& row : connection.query(
                     "select * from sealbook where \"Line\" = " + std::to_string(line) +
                         " and \"Sequence\" between " + std::to_string(next) + " and " +
                         std::to_string(highest) + " order by \"Sequence\" limit " +
                         std::to_string(std::max<std::size_t>(batchSize, 1)),
                     {}, allRows)) {
                batch.seals.push_back(sealRecordOf(row));
            }
            // Ends the line once nothing remains between next and highest.
            if (batch.seals.empty()) {
                break;
            }
            // With a window start, or after the first batch, the chain is checked from next as a
            // part. An unwindowed first batch is checked from the line's start.
            if (window.from || sealBefore) {
                batch.chainStarts[line] = next;
            }
            // The first batch has no seal before it, so its first previous seal is taken as it is.
            if (sealBefore) {
                batch.sealsBefore[line] = *sealBefore;
            }
            readRowsOf(connection, window, batch);
            checkBatch(batch);
            // Paging resumes after the last seal actually read, so gaps in the numbers cost no
            // empty queries. That seal becomes the link the next batch must follow.
            next = batch.seals.back().sequence + 1;
            sealBefore = batch.seals.back().seal;
        }
    }
}

void readUnsealedRows(OdbcConnection& connection, const std::string& table,
                      const TestWindow& window, std::size_t batchSize,
                      const std::function<void(const std::vector<DbRow>&)>& checkBatch) {
    // A set difference of the tests' plates and times rather than a seal looked for each row:
    // no index finds a plate without regard to case in sealbook.
    const std::vector<DbRow> tests = connection.query(
        "select upper(\"RegisterNumber\") as plate, \"TestDateTime\" as testtime from " + table +
            whereOf(with(windowConditions(window), "\"TestDateTime\" is not null")) +
            " except select upper(\"RegisterNumber\"), \"TestDateTime\" from sealbook order by "
            "1, 2",
        {}, allRows);
    // A row without a time is no test's and outside every window.
    if (!window.from && !window.to) {
        // Rows without a time can only be read when there is no window bound, and they go as one
        // batch whatever batchSize is.
        if (const std::vector<DbRow> timeless = connection.query(
                "select * from " + table + " where \"TestDateTime\" is null", {}, allRows);
            !timeless.empty()) {
            checkBatch(timeless);
        }
    }
    const std::size_t size = std::max<std::size_t>(batchSize, 1);
    // Each batch covers up to size plate and time pairs from the difference.
    for (std::size_t first = 0; first < tests.size(); first += size) {
        const std::size_t end = std::min(tests.size(), first + size);
        std::set<std::pair<std::string, std::string>> keys;
        std::vector<std::string> plates;
        std::string times;
        for (std::size_t i = first; i < end; ++i) {
            const std::string& plate = valueOf(tests[i], "plate");
            const std::string& time = valueOf(tests[i], "testtime");
            keys.emplace(plate, time);
            plates.push_back(plate);
            times += (times.empty() ? "" : ", ") + sqlText(time);
        }
        // The plate is added upper-cased as "PlateOfTest" so it compares with keys in the same
        // case that except used.
        std::vector<DbRow> rows = connection.query(
            "select upper(\"RegisterNumber\") as \"PlateOfTest\", * from " + table +
                " where upper(\"RegisterNumber\") " + inList(plates.size(), "?") +
                " and \"TestDateTime\" in (" + times + ")",
            plates, allRows);
        // The two in-lists match every plate with every time, so pairs (A,t1) and (B,t2) also
        // fetch (A,t2), which may be sealed. Only the pairs in keys are kept.
        std::erase_if(rows, [&](const DbRow& row) {
            return !keys.contains({valueOf(row, "PlateOfTest"), valueOf(row, "TestDateTime")});
        });
        checkBatch(rows);
    }
}

std::optional<SealRecord> readSeal(OdbcConnection& connection, const std::string& seal) {
    // The match is exact, so the seal must be given in the case sealbook stores; at most one row
    // is read.
    const std::vector<DbRow> rows =
        connection.query("select * from sealbook where \"Seal\" = ?", {seal}, 1);
    if (rows.empty()) {
        return std::nullopt;
    }
    return sealRecordOf(rows[0]);
}

} // namespace inspline
