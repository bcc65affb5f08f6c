#include "stations/decimal_text.h"

#include <cmath>
#include <cstdio>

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
    if (exact[point + 2] >= '5') {
        std::size_t i = kept.size();
        while (i > 0) {
            --i;
            if (kept[i] == '.') {
                continue;
            }
            if (kept[i] != '9') {
                ++kept[i];
                break;
            }
            kept[i] = '0';
            if (i == 0) {
                kept.insert(0, "1");
            }
        }
    }
    const bool showsZero = kept.find_first_not_of("0.") == std::string::npos;
    return value < 0 && !showsZero ? "-" + kept : kept;
}
