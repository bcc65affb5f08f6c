#pragma once

#include <string>

namespace inspline {

// The operator's entries as the booking compares and stores them.

// Without the blanks and control characters at either end.
std::string trimText(const std::string& text);
// ASCII letters in capitals; other bytes as they are.
std::string upperText(std::string text);

} // namespace inspline
