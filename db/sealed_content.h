#pragma once

#include "db/db_row.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace inspline {

// How a column's value is written into a seal's content.
enum class ValueKind { text, number, time };

struct ResultColumn {
    std::string name;
    ValueKind kind;
};

// The columns of a test's rows, workdata and wastebook alike, in the order of the tables'
// definitions.
const std::vector<ResultColumn>& testRowColumns();

// A value as a seal takes it, the same from either server: null as \N; a number without a
// plus sign, leading zeros, trailing zeros after the point or a bare point ("1.50" and "1.5"
// are "1.5", "2.0" is "2", "-0.0" is "0"); a time as "yyyy-mm-dd hh:nn:ss"; a backslash, line
// feed and carriage return as \\, \n and \r.
std::string canonicalValue(const std::optional<std::string>& value, ValueKind kind);

// The content a test's seal covers, one "name=value" a line: "line=N", then every column of
// its workdata row as "workdata.Column=value", then, when the test has a history row, every
// column of it as "wastebook.Column=value". Texts are the database's own bytes (UTF-8).
std::string sealedContent(int line, const DbRow& vehicleRow,
                          const std::optional<DbRow>& historyRow);

// The fields of a content in their order: name and value as written.
std::vector<std::pair<std::string, std::string>> contentFields(const std::string& content);

// The previous seal of a line's first test.
std::string firstPreviousSeal();
// The seal of a test: the SHA-256 of the previous seal of its line, a line feed and its
// content, as 64 lower-case hexadecimal digits.
std::string sealOf(const std::string& previousSeal, const std::string& content);

// One row of sealbook.
struct SealRecord {
    int line = 0;
    std::int64_t sequence = 0;
    std::string plate;
    // "yyyy-mm-dd hh:nn:ss".
    std::string testTime;
    std::string content;
    std::string previousSeal;
    std::string seal;
    std::string sealedAt;

    bool operator==(const SealRecord&) const = default;
};

// A sealbook row as the database gives it back; throws platform::Exception when its line or
// sequence number is no number.
SealRecord sealRecordOf(const DbRow& row);

} // namespace inspline
