#pragma once

#include <map>
#include <optional>
#include <string>

namespace inspline {

// One row of a table: column name as the statements spell it -> the value as text, nullopt
// for null.
using DbRow = std::map<std::string, std::optional<std::string>>;

// A column the row does not have counts as null.
bool isNull(const DbRow& row, const std::string& column);
// The text of the column; empty for null.
const std::string& valueOf(const DbRow& row, const std::string& column);

} // namespace inspline
