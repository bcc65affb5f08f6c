#pragma once

#include <string>
#include <string_view>

namespace uidriver {

std::string toUtf8(std::wstring_view text);
std::wstring fromUtf8(std::string_view text);

// Puts a multi-line or tabbed text on one field of a tab-separated line: line breaks become
// "\n" and tabs "\t".
std::wstring oneLine(std::wstring_view text);

bool equalNoCase(std::wstring_view a, std::wstring_view b);

// A button caption as the user reads it: "&Yes" -> "Yes", "Fish && Chips" -> "Fish & Chips".
std::wstring withoutMnemonic(std::wstring_view caption);

// A whole non-negative decimal number, or -1.
long long parseNumber(std::wstring_view text);

} // namespace uidriver
