#pragma once

#include <string_view>

namespace uidriver {

// Text goes to a console as UTF-16 and to a file or pipe as UTF-8, with "\n" line ends.
void printLine(std::wstring_view line);
void printError(std::wstring_view line);

// For the serve protocol: every printed line that starts with "." gets a second "." in front,
// so that a line of a form's text is never taken for the end of an answer.
void doubleLeadingDots(bool on);

} // namespace uidriver
