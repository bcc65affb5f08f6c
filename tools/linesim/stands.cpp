#include "tools/linesim/stands.h"

#include "tools/linesim/raw_reading.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace linesim {
namespace {

// The plate's reading rises, holds its extreme and falls back while the axle crosses it,
// then the axle loads the weigher.
constexpr double rampSeconds = 0.42;
constexpr double crossingSeconds = 1.2;
constexpr double weigherReachedSeconds = 1.4;
constexpr double weigherLoadedSeconds = 1.7;

double crossing(double t) {
    if (t < rampSeconds)
        return t / rampSeconds;
    if (t < crossingSeconds - rampSeconds)
        return 1;
    if (t < crossingSeconds)
        return (crossingSeconds - t) / rampSeconds;
    return 0;
}

Pair scaled(Pair load, double factor) {
    return {static_cast<int>(std::lround(load.left * factor)),
            static_cast<int>(std::lround(load.right * factor))};
}

// A suspension run lasts 5460 samples, about 10.6 s: the plate is driven at 16 Hz for 3 s,
// then runs down through the wheel's resonance, where the load swings furthest, at 6.5 s.
constexpr int suspensionSamples = 5460;
constexpr double drivenSeconds = 3;
constexpr double runDownSeconds = 7.6;
constexpr double resonanceSeconds = 6.5;

double plateTurns(double t) {
    if (t < drivenSeconds)
        return 16 * t;
    const double u = t - drivenSeconds;
    return 16 * drivenSeconds + 16 * u - 15 * u * u / (2 * runDownSeconds);
}

} // namespace

Stream::LineAt standingRun(char letter, Pair zero, std::optional<Pair> loaded, double after) {
    return [bare = valueLine(letter, zero),
            weighed = loaded ? valueLine(letter, *loaded) : valueLine(letter, zero),
            after](double t) { return std::optional(t < after ? bare : weighed); };
}

Stream::LineAt sideSlipRun(const Scenario& scenario) {
    const Axle& front = scenario.axles.front();
    return [&scenario, peak = front.sideSlip.value_or(0), load = front.load](double t) {
        const int slip = static_cast<int>(std::lround(peak * crossing(t)));
        const double onWeigher = std::clamp(
            (t - weigherReachedSeconds) / (weigherLoadedSeconds - weigherReachedSeconds), 0.0, 1.0);
        const int plate =
            rawFor(slip, scenario.zero.sideSlip, scenario.scale.sideSlip, sideSlipPer);
        return std::optional(
            valueLine('S', {plate, weigherRaw(scenario, scaled(load, onWeigher)).left}));
    };
}

// The load swings around its rest and settles within about two seconds; the last digit of
// each channel keeps flickering.
Stream::LineAt weighRun(const Scenario& scenario, const Axle& axle, std::mt19937& random) {
    return [&scenario, &random, load = axle.load](double t) {
        const double swing = 0.06 * std::exp(-t / 0.7) * std::sin(2 * std::numbers::pi * 1.6 * t);
        Pair raw = weigherRaw(scenario, scaled(load, 1 + swing));
        std::uniform_int_distribution flicker(-1, 1);
        raw.left += flicker(random);
        if (scenario.line.plates)
            raw.right += flicker(random);
        return std::optional(valueLine('X', raw));
    };
}

Stream::LineAt suspensionRun(const Scenario& scenario, const Axle& axle, bool left) {
    const int rest = left ? axle.load.left : axle.load.right;
    const int absorption =
        axle.absorption ? (left ? axle.absorption->left : axle.absorption->right) : 100;
    const double depth = 1 - absorption / 100.0;
    // The swing is at its lowest exactly at the resonance.
    const double offset = 0.25 - plateTurns(resonanceSeconds);
    const int zero = left ? scenario.zero.weigh.left : scenario.zero.weigh.right;
    const int scale = left ? scenario.scale.weigh.left : scenario.scale.weigh.right;
    return [=](double t) -> std::optional<std::string> {
        const auto sample =
            std::lround(t / std::chrono::duration<double>(suspensionInterval).count());
        if (sample > suspensionSamples)
            return std::nullopt;
        if (sample == suspensionSamples)
            return "usp";
        const double away = (t - resonanceSeconds) / 0.8;
        const double reach = 0.2 + 0.8 * std::exp(-away * away);
        const double turn = std::sin(2 * std::numbers::pi * (plateTurns(t) + offset));
        const int load = static_cast<int>(std::lround(rest * (1 - depth * reach * turn)));
        return shortLine(rawFor(load, zero, scale, weighPer));
    };
}

} // namespace linesim
