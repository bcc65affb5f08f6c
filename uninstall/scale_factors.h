#pragma once

#include <cstdint>

namespace uninstall {

// A dialog's width and height in percent, from its scale entry in the language file.
struct ScaleFactors {
    int x = 100;
    int y = 100;

    bool scaling() const { return x != 100 || y != 100; }
};

// "X*Y" gives X and Y, each an optional sign and the digits that follow (none give 0); a
// text without an asterisk gives 100 and 100.
ScaleFactors scaleFactorsOf(const char* translation);

// value × factor / 100, truncated toward zero and held within 32 bits, so that no factor
// from a language file overflows.
int scaled(std::int64_t value, int factor);

} // namespace uninstall
