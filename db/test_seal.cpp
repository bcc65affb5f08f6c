/*
 * Turns seal requests into their journal text and back, and appends a test's seal to sealbook.
 * sealRequestText writes "seal test line=N time='…' plate='…'". sealRequestOf parses that text
 * strictly and gives nullopt on any deviation. sealTest finds the test by plate, compared without
 * case, and by its exact whole-second time literal. It reads any existing seal of this line, the
 * workdata row, the wastebook row and the line's last seal. From these it derives the next
 * sequence and a seal chained to the previous one, then inserts the new row.
 */
#include "db/test_seal.h"

#include "db/db_error.h"
#include "db/odbc_connection.h"
#include "db/results_database.h"
#include "platform/date_time.h"

#include <charconv>

namespace inspline {

namespace {

constexpr std::string_view requestOpening = "seal test line=";

// A text literal at text[at] ('...' with '' for a quote); its end in end.
std::optional<std::string> literalAt(const std::string& text, std::size_t at, std::size_t& end) {
    if (at >= text.size() || text[at] != '\'') {
        return std::nullopt;
    }
    std::string value;
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] != '\'') {
            value += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '\'') {
            value += '\'';
            ++i;
        } else {
            end = i + 1;
            return value;
        }
    }
    // The closing quote never came, so the literal is unterminated.
    return std::nullopt;
}

std::string timeLiteral(const SealRequest& request) {
    const std::optional<platform::DateTime> time = platform::parseDateTime(request.testTime);
    if (!time) {
        throw DbError(DbErrorKind::rejected,
                      "the test to seal has no valid time: \"" + request.testTime + "\"");
    }
    // The time is reduced to whole seconds before it is formatted, so the literal names a row
    // stamped to the second.
    return "'" + platform::dateTimeText(platform::wholeSeconds(*time)) + "'";
}

std::int64_t sequenceOf(const DbRow& row) {
    const std::string& text = valueOf(row, "Sequence");
    std::int64_t sequence = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), sequence);
    // The whole text must be a number: "" or "12a" throws rather than continuing the chain from a
    // wrong sequence.
    if (error != std::errc() || end != text.data() + text.size()) {
        throw DbError(DbErrorKind::rejected,
                      "the last seal of the line has no sequence number: \"" + text + "\"");
    }
    return sequence;
}

std::string now(const OdbcConnection& connection) {
    // SQLite has no localtimestamp, so it gets its own local-time expression. Other servers take
    // localtimestamp(0), which is to the second.
    return connection.dbmsName() == "SQLite" ? "datetime('now', 'localtime')" : "localtimestamp(0)";
}

} // namespace

std::string sealRequestText(const SealRequest& request) {
    return std::string(requestOpening) + std::to_string(request.line) +
           " time=" + sqlText(request.testTime) + " plate=" + sqlText(request.plate);
}

std::optional<SealRequest> sealRequestOf(const std::string& text) {
    // Texts that lack the opening, such as the result statements around a request, are no request.
    if (!text.starts_with(requestOpening)) {
        return std::nullopt;
    }
    SealRequest request;
    std::size_t at = requestOpening.size();
    const auto [numberEnd, error] =
        std::from_chars(text.data() + at, text.data() + text.size(), request.line);
    if (error != std::errc()) {
        return std::nullopt;
    }
    at = static_cast<std::size_t>(numberEnd - text.data());
    std::size_t end = 0;
    // at is at most the text's size, so compare does not throw; a short tail simply fails to
    // match.
    if (text.compare(at, 6, " time=") != 0) {
        return std::nullopt;
    }
    const std::optional<std::string> time = literalAt(text, at + 6, end);
    if (!time || text.compare(end, 7, " plate=") != 0) {
        return std::nullopt;
    }
    const std::optional<std::string> plate = literalAt(text, end + 7, end);
    // Anything after the plate's closing quote makes the text no request.
    if (!plate || end != text.size()) {
        return std::nullopt;
    }
    request.testTime = *time;
    request.plate = *plate;
    return request;
}

// The time goes in as a literal, as the result statements write it: PostgreSQL compares a
// timestamp with no text parameter. The line is a number of the program's own.
std::optional<SealRecord> sealTest(OdbcConnection& connection, const SealRequest& request) {
    const std::string time = timeLiteral(request);
    const std::string line = std::to_string(request.line);
    const std::string ofTest =
        " upper(\"RegisterNumber\") = upper(?) and \"TestDateTime\" = " + time;
    // Only a seal from this same line counts, so another line's seal of the same test does not
    // stop this one.
    if (!connection
             .query("select \"Seal\" from sealbook where \"Line\" = " + line + " and" + ofTest,
                    {request.plate}, 1)
             .empty()) {
        return std::nullopt;
    }
    const std::vector<DbRow> vehicle =
        connection.query("select * from workdata where" + ofTest, {request.plate}, 1);
    if (vehicle.empty()) {
        throw DbError(DbErrorKind::rejected, "no workdata row holds the test of " + request.plate +
                                                 " at " + time + " to seal");
    }
    // The wastebook row may be missing; it then goes to sealedContent as nullopt.
    const std::vector<DbRow> history =
        connection.query("select * from wastebook where" + ofTest, {request.plate}, 1);
    // Ordering descending with limit 1 gives the line's highest sequence, whatever order the rows
    // were inserted in.
    const std::vector<DbRow> last =
        connection.query("select \"Sequence\", \"Seal\" from sealbook where \"Line\" = " + line +
                             " order by \"Sequence\" desc limit 1",
                         {}, 1);

    SealRecord record;
    record.line = request.line;
    // A line's first seal gets sequence 1 and chains from firstPreviousSeal.
    record.sequence = last.empty() ? 1 : sequenceOf(last[0]) + 1;
    // The plate is stored as the row holds it, which may differ in case from the request, since
    // the match used upper().
    record.plate = valueOf(vehicle[0], "RegisterNumber");
    // This strips the literal's quotes: "'2026-12-14 03:05:00'" becomes the text between them.
    record.testTime = time.substr(1, time.size() - 2);
    record.content = sealedContent(request.line, vehicle[0],
                                   history.empty() ? std::nullopt : std::optional(history[0]));
    record.previousSeal = last.empty() ? firstPreviousSeal() : valueOf(last[0], "Seal");
    // The seal depends on the previous seal, so changing any earlier record changes every later
    // one.
    record.seal = sealOf(record.previousSeal, record.content);
    connection.execute("insert into sealbook (\"Line\", \"Sequence\", \"RegisterNumber\", "
                       "\"TestDateTime\", \"Content\", \"PreviousSeal\", \"Seal\", \"SealedAt\") "
                       "values (" +
                       line + ", " + std::to_string(record.sequence) + ", " +
                       sqlText(record.plate) + ", " + time + ", " + sqlText(record.content) + ", " +
                       sqlText(record.previousSeal) + ", " + sqlText(record.seal) + ", " +
                       now(connection) + ")");
    return record;
}

} // namespace inspline
