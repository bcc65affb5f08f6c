/*
 * Checks that parseDateTime accepts texts year first with a date and optional time and turns the
 * rest into nothing, that wholeDaysBetween counts whole days in either direction, and that the
 * text forms drop milliseconds without rounding.
 */
#include "platform/date_time.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using platform::DateTime;

namespace {

TEST(DateTime, TextsParseIntoDatesAndTimesOrNothing) {
    // From the cases: missing time parts become zero, and fractions keep three digits (.5 gives
    // 500, .123456 gives 123). '-', '/' and '.' all work as separators but may not be mixed.
    // Day-first order, impossible dates such as 2023-02-29 or hour 24, and trailing characters all
    // give nothing.
    const std::vector<std::pair<std::string, std::optional<DateTime>>> cases{
        {"2026-03-14 09:26:53", DateTime{2026, 3, 14, 9, 26, 53, 0}},
        {"2026-03-14 09:26:53.5", DateTime{2026, 3, 14, 9, 26, 53, 500}},
        {"2026-03-14 09:26:53.123456", DateTime{2026, 3, 14, 9, 26, 53, 123}},
        {"2026-03-14 09:26", DateTime{2026, 3, 14, 9, 26, 0, 0}},
        {"2026-03-14", DateTime{2026, 3, 14, 0, 0, 0, 0}},
        {"2026/3/4", DateTime{2026, 3, 4, 0, 0, 0, 0}},
        {"2024.02.29", DateTime{2024, 2, 29, 0, 0, 0, 0}},
        {"2023-02-29", std::nullopt},
        {"2026-13-01", std::nullopt},
        {"2026-03-14 24:00:00", std::nullopt},
        {"2026-03/14", std::nullopt},
        {"14.03.2026", std::nullopt},
        {"2026-03-14x", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(platform::parseDateTime(text), expected) << text;
    }
}

TEST(DateTime, WholeDaysCountInEitherDirection) {
    const DateTime then{2026, 3, 1, 12, 0, 0, 0};
    // Counts are positive in both directions and cut to whole days. One millisecond short of seven
    // days gives 6, whether it falls before or after then.
    const std::vector<std::pair<DateTime, std::int64_t>> cases{
        {{2026, 3, 8, 11, 59, 59, 999}, 6}, {{2026, 3, 8, 12, 0, 0, 0}, 7},
        {{2026, 2, 22, 12, 0, 0, 0}, 7},    {{2026, 2, 22, 12, 0, 0, 1}, 6},
        {{2026, 3, 1, 12, 0, 0, 0}, 0},     {{2005, 1, 1, 1, 1, 1, 0}, 7729},
    };
    for (const auto& [now, days] : cases) {
        EXPECT_EQ(platform::wholeDaysBetween(then, now), days) << platform::dateTimeText(now);
    }
}

TEST(DateTime, TextsHaveWholeSeconds) {
    // 999 milliseconds do not round the seconds up to 08.
    EXPECT_EQ(platform::dateTimeText({2026, 3, 4, 5, 6, 7, 999}), "2026-03-04 05:06:07");
    EXPECT_EQ(platform::dateText({2026, 3, 4, 5, 6, 7, 999}), "2026-03-04");
    // wholeSeconds zeroes the milliseconds, so the result equals the DateTime built from six
    // fields.
    EXPECT_EQ(platform::wholeSeconds({2026, 3, 4, 5, 6, 7, 999}), (DateTime{2026, 3, 4, 5, 6, 7}));
}

} // namespace
