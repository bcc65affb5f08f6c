#pragma once

namespace inspline {

// The 32-bit build computes on the x87, whose registers hold floating values wider than float
// and double; a comparison or truncation there can fall on the other side of a whole number
// (1000 - 200 * 0.1f as 979.99...). A store to memory rounds to the declared width, so every
// build computes as 32-bit and 64-bit arithmetic does.
inline float asFloat(float value) {
    const volatile float rounded = value;
    return rounded;
}

inline double asDouble(double value) {
    const volatile double rounded = value;
    return rounded;
}

} // namespace inspline
