/*
 * Reads numbers from text columns. numberOf trims blanks and parses with std::from_chars, which
 * does not depend on the locale. numberIn applies it to a whole column, seriesIn to each
 * blank-separated word of one.
 */
#include "report/row_numbers.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace inspline {

namespace {

std::optional<double> numberOf(const std::string& text) {
    const std::size_t begin = text.find_first_not_of(' ');
    const std::size_t end = text.find_last_not_of(' ');
    // Empty text, or text of blanks only, is no number.
    if (begin == std::string::npos) {
        return std::nullopt;
    }
    double value = 0;
    const char* last = text.data() + end + 1;
    const auto [at, error] = std::from_chars(text.data() + begin, last, value);
    // Trailing text such as "12kg" is rejected, and so are infinities and NaN. For example, "
    // 7.50 " gives 7.5.
    if (error != std::errc{} || at != last || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<double> numberIn(const DbRow& row, const std::string& column) {
    if (isNull(row, column)) {
        return std::nullopt;
    }
    return numberOf(valueOf(row, column));
}

std::vector<double> seriesIn(const DbRow& row, const std::string& column) {
    std::vector<double> values;
    std::istringstream in(valueOf(row, column));
    for (std::string word; in >> word;) {
        const std::optional<double> value = numberOf(word);
        if (!value) {
            // Parsing stops at the first word that is no number and keeps the ones before it. For
            // example, "3 5 x 7" gives 3 and 5.
            break;
        }
        values.push_back(*value);
    }
    return values;
}

} // namespace inspline
