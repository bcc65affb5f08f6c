#pragma once

#include <string>

namespace inspline {

// A ratio or side-slip value as the displays and the results show it: one decimal, a half
// rounded away from zero, a point as separator whatever the locale (a comma would end the
// number inside a statement), and no minus on a value that shows as 0.0.
std::string oneDecimalText(double value);

} // namespace inspline
