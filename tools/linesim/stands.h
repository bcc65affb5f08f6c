#pragma once

#include "tools/linesim/scenario.h"
#include "tools/linesim/stream.h"

#include <chrono>
#include <optional>
#include <random>

namespace linesim {

// Time between two samples of the suspension plates.
inline constexpr auto suspensionInterval = std::chrono::nanoseconds(1944444);

// What the stands report while the vehicle is on them, as functions of the time since the
// command that started the stream.

// A channel standing still: its zero readings, and from `after` on those of the load a
// technician put on it, if any.
Stream::LineAt standingRun(char letter, Pair zero, std::optional<Pair> loaded, double after);

// The front axle rolls over the side-slip plate and onto the weigher behind it: 'S' lines of
// the plate and the left weigher channel.
Stream::LineAt sideSlipRun(const Scenario& scenario);

// An axle settling on the weigher: 'X' lines of both channels.
Stream::LineAt weighRun(const Scenario& scenario, const Axle& axle, std::mt19937& random);

// One wheel shaken on its plate: short lines of the wheel load, then "usp".
Stream::LineAt suspensionRun(const Scenario& scenario, const Axle& axle, bool left);

} // namespace linesim
