#pragma once

#include <map>
#include <optional>
#include <string>

// One row of a table: column name as the statements spell it -> the value as text, nullopt
// for null.
using DbRow = std::map<std::string, std::optional<std::string>>;
