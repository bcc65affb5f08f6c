#pragma once

#include <map>
#include <optional>
#include <string>

namespace inspline {

// One row of a table: column name as the statements spell it -> the value as text, nullopt
// for null.
using DbRow = std::map<std::string, std::optional<std::string>>;

// A column the row does not have counts as null. Both are inline so that the verdicts, which
// read a stored row, need no part of the database access.
inline bool isNull(const DbRow& row, const std::string& column) {
    const auto it = row.find(column);
    return it == row.end() || !it->second;
}

// The text of the column; empty for null.
inline const std::string& valueOf(const DbRow& row, const std::string& column) {
    static const std::string none;
    return isNull(row, column) ? none : *row.at(column);
}

} // namespace inspline
