#pragma once

#include <string>

namespace inspline {

// What a report shows for a value the row does not hold: an em dash, never 0.
inline constexpr const char* missingValue = "\xE2\x80\x94";

// UTF-8 text as HTML text or attribute value: &, <, >, " and ' as references.
std::string htmlEscaped(const std::string& utf8);

} // namespace inspline
