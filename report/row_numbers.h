#pragma once

#include "db/db_row.h"

#include <optional>
#include <string>
#include <vector>

namespace inspline {

// A column as a number, a point as separator whatever the locale and the driver's trailing
// zeros allowed; nullopt when it is null, missing or holds no number.
std::optional<double> numberIn(const DbRow& row, const std::string& column);

// A stored curve: decimal integers each followed by one blank; the numbers up to the first
// text that is none.
std::vector<double> seriesIn(const DbRow& row, const std::string& column);

} // namespace inspline
