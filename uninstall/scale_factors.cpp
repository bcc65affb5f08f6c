/*
 * Reads a pair of integer percentages written as "a*b" in a translation, and scales values by such
 * a percentage.
 */
#include "uninstall/scale_factors.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace uninstall {

namespace {

// Reads an optional sign and then digits, stopping at the first other character; no digits give 0,
// and the magnitude stops at INT_MAX, so "99999999999" reads as INT_MAX.
int decimalAt(const char* text) {
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    std::int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = std::min<std::int64_t>(value * 10 + (*text - '0'), INT_MAX);
    return static_cast<int>(negative ? -value : value);
}

} // namespace

ScaleFactors scaleFactorsOf(const char* translation) {
    const char* star = std::strchr(translation, '*');
    if (!star)
        return {};
    // Example: "120*80" gives 120 and 80, the first number read from the start of the text.
    return {decimalAt(translation), decimalAt(star + 1)};
}

int scaled(std::int64_t value, int factor) {
    // Multiplied in 64 bits before dividing, truncating toward zero: 250 at 120 gives 300, and -5
    // at 50 gives -2.
    const std::int64_t result = value * factor / 100;
    return static_cast<int>(std::clamp<std::int64_t>(result, INT_MIN, INT_MAX));
}

} // namespace uninstall
