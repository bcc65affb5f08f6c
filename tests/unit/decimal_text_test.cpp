/*
 * Checks that oneDecimalText rounds to one decimal by the stored binary value, with halves away
 * from zero: 0.25 gives 0.3, 0.15 is stored just under half and gives 0.1, and -0.04 gives "0.0"
 * without a sign.
 */
#include "config/decimal_text.h"

#include <gtest/gtest.h>

namespace inspline {

namespace {

TEST(OneDecimalText, RoundsHalvesAwayFromZero) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {-25 * 0.1, "-2.5"}, {2, "2.0"},       {100.0 / 6, "16.7"}, {0.25, "0.3"}, // exact half
        {12.25f, "12.3"},    {-0.25, "-0.3"},  {0.15, "0.1"}, // 0.1499999... in binary
        {9.96, "10.0"},      {99.95, "100.0"}, {-0.04, "0.0"},      {0, "0.0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(oneDecimalText(c.value), c.text) << c.value;
    }
}

} // namespace

} // namespace inspline
