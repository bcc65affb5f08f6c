/*
 * Formats, parses and compares DateTime values. Parsing walks the text with one position that
 * readNumber and readChar advance, and accepts a date only if the calendar confirms it;
 * differences go through a day count from the Unix epoch plus the time of day, in milliseconds.
 */
#include "platform/date_time.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

std::int64_t millisecondsSinceEpoch(const DateTime& t) {
    using namespace std::chrono;
    // The civil calendar of std::chrono gives days since 1970-01-01; day 1 at 12:00 yields
    // (1*24+12)*3600000 = 129600000 ms.
    const sys_days date =
        year{t.year} / month{static_cast<unsigned>(t.month)} / day{static_cast<unsigned>(t.day)};
    const std::int64_t days = date.time_since_epoch().count();
    return ((days * 24 + t.hour) * 60 + t.minute) * 60000 + t.second * 1000LL + t.millisecond;
}

// Reads an unsigned number of 1..maxDigits digits at pos.
bool readNumber(const std::string& text, std::size_t& pos, std::size_t maxDigits, int& value) {
    const std::size_t start = pos;
    value = 0;
    // Stops after maxDigits, so "12345" read with 4 gives 1234 and leaves pos on the 5; no sign is
    // accepted.
    while (pos < text.size() && pos - start < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        ++pos;
    }
    return pos > start;
}

bool readChar(const std::string& text, std::size_t& pos, char c) {
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

} // namespace

std::string dateTimeText(const DateTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

std::string dateText(const DateTime& t) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.year, t.month, t.day);
    return text;
}

std::optional<DateTime> parseDateTime(const std::string& text) {
    DateTime t;
    std::size_t pos = 0;
    // The year must be exactly four digits: "12024-" stops after four and fails on the separator,
    // "999-" fails the pos check.
    if (!readNumber(text, pos, 4, t.year) || pos != 4) {
        return std::nullopt;
    }
    // The separator that follows the year must also follow the month.
    const char separator = pos < text.size() ? text[pos] : '\0';
    if (separator != '-' && separator != '/' && separator != '.') {
        return std::nullopt;
    }
    ++pos;
    if (!readNumber(text, pos, 2, t.month) || !readChar(text, pos, separator) ||
        !readNumber(text, pos, 2, t.day)) {
        return std::nullopt;
    }
    // A bare date keeps the time at 00:00:00.000.
    if (pos < text.size()) {
        if (!readChar(text, pos, ' ') || !readNumber(text, pos, 2, t.hour) ||
            !readChar(text, pos, ':') || !readNumber(text, pos, 2, t.minute)) {
            return std::nullopt;
        }
        // Seconds may be left out, but a colon must be followed by digits.
        if (readChar(text, pos, ':') && !readNumber(text, pos, 2, t.second)) {
            return std::nullopt;
        }
        if (readChar(text, pos, '.')) {
            const std::size_t start = pos;
            int fraction = 0;
            if (!readNumber(text, pos, 9, fraction)) {
                return std::nullopt;
            }
            // Scales the fraction to three digits: ".5" becomes 500 ms and ".123456" becomes 123
            // ms.
            std::size_t digits = pos - start;
            for (; digits < 3; ++digits) {
                fraction *= 10;
            }
            for (; digits > 3; --digits) {
                fraction /= 10;
            }
            t.millisecond = fraction;
        }
        if (pos != text.size()) {
            return std::nullopt;
        }
    }
    const std::chrono::year_month_day date{std::chrono::year{t.year},
                                           std::chrono::month{static_cast<unsigned>(t.month)},
                                           std::chrono::day{static_cast<unsigned>(t.day)}};
    // ok() rejects a day past the month's end, such as month 2 day 30; year 0 fails the explicit
    // check.
    if (!date.ok() || t.year < 1 || t.hour > 23 || t.minute > 59 || t.second > 59) {
        return std::nullopt;
    }
    return t;
}

DateTime wholeSeconds(const DateTime& t) {
    DateTime whole = t;
    whole.millisecond = 0;
    return whole;
}

std::int64_t millisecondsBetween(const DateTime& a, const DateTime& b) {
    return millisecondsSinceEpoch(b) - millisecondsSinceEpoch(a);
}

std::int64_t wholeDaysBetween(const DateTime& a, const DateTime& b) {
    // The absolute difference is truncated, so 47 hours apart counts as 1 day.
    return std::llabs(millisecondsBetween(a, b)) / (24LL * 60 * 60 * 1000);
}

} // namespace platform
