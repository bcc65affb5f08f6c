/*
 * Reads an integer column leniently: null gives 0, an integer text is returned as it is, and a
 * real text is truncated toward zero.
 */
#include "booking/row_values.h"

#include "config/number_text.h"
#include "platform/exception.h"

#include <cmath>

namespace inspline {

std::int32_t integerOf(const DbRow& row, const std::string& column) {
    if (isNull(row, column)) {
        return 0;
    }
    const std::string& text = valueOf(row, column);
    // Tried first so that large integers keep the digits a float would round away, e.g. 16777217.
    if (const std::optional<std::int32_t> whole = wholeNumber(text)) {
        return *whole;
    }
    const std::optional<float> real = realNumber(text);
    // Magnitudes of 2^31 and more are refused before the cast, which is undefined outside the
    // int32 range.
    if (!real || !std::isfinite(*real) || std::fabs(*real) >= 2147483648.0f) {
        throw platform::Exception("'" + text + "' is not a valid integer value");
    }
    // Truncates toward zero: "3.9" gives 3 and "-3.9" gives -3.
    return static_cast<std::int32_t>(*real);
}

} // namespace inspline
