#include "config/decimal_text.h"

#include <cmath>
#include <cstdio>

namespace inspline {

std::string oneDecimalText(double value) {
    // The exact expansion of the value, so that a half is judged on the value itself and not on
    // a text that printf has already rounded to even.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.60f", std::fabs(value));
    const std::string exact = buffer;
    const std::size_t point = exact.find('.');
    if (point == std::string::npos) {
        return exact; // inf or nan
    }
    std::string kept = exact.substr(0, point + 2);
    bool carry = exact[point + 2] >= '5';
    for (std::size_t i = kept.size(); carry && i > 0;) {
        --i;
        if (kept[i] != '.') {
            carry = kept[i] == '9';
            kept[i] = carry ? '0' : static_cast<char>(kept[i] + 1);
        }
    }
    if (carry) {
        kept = "1" + kept;
    }
    const bool showsZero = kept.find_first_not_of("0.") == std::string::npos;
    return value < 0 && !showsZero ? "-" + kept : kept;
}

} // namespace inspline
