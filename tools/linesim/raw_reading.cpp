/*
 * Converts the scenario's physical loads and forces into the raw readings the board reports, using
 * each stand's zero and scale. It also formats the readings as fixed-width digit lines.
 */
#include "tools/linesim/raw_reading.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace linesim {

// The result is zero ± ceil(|value|·scale / per), rounded away from zero on both sides, with
// 64-bit math for the product. For example, value 1234, scale 3, per 1000 and zero 100: 3702 →
// (3702 + 999)/1000 = 4, giving 104; value −1234 gives 96.
int rawFor(int value, int zero, int scale, int per) {
    const std::int64_t scaled = static_cast<std::int64_t>(std::abs(value)) * scale;
    const std::int64_t step = (scaled + per - 1) / per;
    return zero + static_cast<int>(value < 0 ? -step : step);
}

Pair weigherRaw(const Scenario& scenario, Pair load) {
    const Pair& zero = scenario.zero.weigh;
    const Pair& scale = scenario.scale.weigh;
    // Without plates, the combined load goes on the left channel and the right channel reads its
    // zero.
    if (!scenario.line.plates)
        return {rawFor(load.left + load.right, zero.left, scale.left, weighPer), zero.right};
    return {rawFor(load.left, zero.left, scale.left, weighPer),
            rawFor(load.right, zero.right, scale.right, weighPer)};
}

// Unlike weigherRaw, this always converts each side separately, whatever the plates setting.
Pair calibrationWeigherRaw(const Scenario& scenario, Pair load) {
    const Pair& zero = scenario.zero.weigh;
    const Pair& scale = scenario.scale.weigh;
    return {rawFor(load.left, zero.left, scale.left, weighPer),
            rawFor(load.right, zero.right, scale.right, weighPer)};
}

Pair brakeRaw(const Scenario& scenario, Pair force) {
    const Pair& zero = scenario.zero.brake;
    const Pair& scale = scenario.scale.brake;
    return {rawFor(force.left, zero.left, scale.left, brakePer),
            rawFor(force.right, zero.right, scale.right, brakePer)};
}

namespace {

// Clamping keeps each half of a value line exactly four digits.
int fourDigits(int raw) {
    return std::clamp(raw, 0, 9999);
}

} // namespace

std::string valueLine(char letter, Pair raw) {
    char line[16];
    // For example, 'W' with raw (12, 10050) gives "W00129999": nine characters plus NUL, well
    // inside the buffer.
    std::snprintf(line, sizeof line, "%c%04d%04d", letter, fourDigits(raw.left),
                  fourDigits(raw.right));
    return line;
}

std::string shortLine(int raw) {
    char line[8];
    // Negative readings become "0000", and readings above largestSuspensionRaw are held at that
    // limit.
    std::snprintf(line, sizeof line, "%04d", std::clamp(raw, 0, largestSuspensionRaw));
    return line;
}

} // namespace linesim
