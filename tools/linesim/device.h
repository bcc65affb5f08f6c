#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace linesim {

using Clock = std::chrono::steady_clock;

// One simulated device on its own pseudo-terminal, served by the rig's loop.
class Device {
public:
    virtual ~Device() = default;

    virtual std::string name() const = 0;
    // The master side of its terminal, watched for bytes from the program.
    virtual int terminal() const = 0;
    virtual void received(std::span<const std::uint8_t> bytes, Clock::time_point now) = 0;
    // When the device wants tick() without new bytes; none when it waits only for bytes.
    virtual std::optional<Clock::time_point> wakeAt() const = 0;
    virtual void tick(Clock::time_point now) = 0;
    // True once the device has seen all it was asked to; the rig then stops.
    virtual bool done() const = 0;
    // The rig stops: settle what is still pending.
    virtual void finish() = 0;
    virtual std::string summary() const = 0;
};

} // namespace linesim
