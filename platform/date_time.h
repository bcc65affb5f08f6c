#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// A local date and time as the operator's clock shows it.
struct DateTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    bool operator==(const DateTime&) const = default;
};

// "yyyy-mm-dd hh:nn:ss", whole seconds: the form both database servers parse and the one
// that finds a test's history row again.
std::string dateTimeText(const DateTime& t);
// "yyyy-mm-dd".
std::string dateText(const DateTime& t);
// A date "yyyy-mm-dd" (also with "/" or "." between the parts), optionally followed by a
// blank and "hh:nn" or "hh:nn:ss" with an optional fraction; nullopt when the text is no such
// valid date.
std::optional<DateTime> parseDateTime(const std::string& text);
// The same time without its fraction of a second.
DateTime wholeSeconds(const DateTime& t);
// Milliseconds from a to b (negative when b is earlier).
std::int64_t millisecondsBetween(const DateTime& a, const DateTime& b);
// Whole days between a and b, in either direction.
std::int64_t wholeDaysBetween(const DateTime& a, const DateTime& b);

} // namespace platform
