#pragma once

#include "db/db_row.h"

#include <cstdint>
#include <string>

namespace inspline {

// Columns of a looked-up row as the booking reads them.

// An integer column as the framework reads it: null is 0, a real is truncated. Throws
// platform::Exception for a text that is no number.
std::int32_t integerOf(const DbRow& row, const std::string& column);

} // namespace inspline
