#pragma once

#include "tools/linesim/scenario.h"
#include "tools/linesim/stream.h"

#include <chrono>
#include <random>

namespace linesim {

// Time between two samples of the suspension plates.
inline constexpr auto suspensionInterval = std::chrono::nanoseconds(1944444);

// What the stands report while the vehicle is on them, as functions of the time since the
// command that started the stream.

// A channel with nothing on it: the zero readings again and again.
Stream::LineAt zeroReadingRun(char letter, Pair raw);

// The front axle rolls over the side-slip plate and onto the weigher behind it: 'S' lines of
// the plate and the left weigher channel.
Stream::LineAt sideSlipRun(const Scenario& scenario);

// An axle settling on the weigher: 'X' lines of both channels.
Stream::LineAt weighRun(const Scenario& scenario, const Axle& axle, std::mt19937& random);

// One wheel shaken on its plate: short lines of the wheel load, then "usp".
Stream::LineAt suspensionRun(const Scenario& scenario, const Axle& axle, bool left);

} // namespace linesim
