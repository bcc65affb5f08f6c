/*
 * Parses settings text with std::from_chars, which ignores the locale and takes no leading blanks
 * or plus sign. A text that is only partly a number, or out of range, gives no value.
 */
#include "config/number_text.h"

#include <charconv>
#include <cmath>

namespace inspline {

std::optional<std::int32_t> wholeNumber(std::string_view text) {
    std::int32_t value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // The stop != end test rejects trailing text, so "12a" or "12 " is no number. An empty text
    // fails with invalid_argument.
    if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

// Infinities and NaN are no numbers.
std::optional<float> realNumber(std::string_view text) {
    float value = 0.0f;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace inspline
