#pragma once

#include "tools/linesim/device.h"

#include <functional>
#include <optional>
#include <string>

namespace linesim {

// Lines the board sends on its own, one at each of its times, until it ends or is replaced.
class Stream {
public:
    // The line at `seconds` after the start; none ends the stream.
    using LineAt = std::function<std::optional<std::string>(double seconds)>;
    using Interval = std::function<Clock::duration()>;

    Stream(Clock::time_point start, Interval interval, LineAt lineAt)
        : start_(start), next_(start), interval_(std::move(interval)), lineAt_(std::move(lineAt)) {}

    std::optional<Clock::time_point> nextAt() const {
        return ended_ ? std::nullopt : std::optional(next_);
    }

    // The line due at nextAt(); none once the stream has ended.
    std::optional<std::string> take() {
        if (ended_)
            return std::nullopt;
        auto line = lineAt_(std::chrono::duration<double>(next_ - start_).count());
        ended_ = !line;
        next_ += interval_();
        return line;
    }

private:
    Clock::time_point start_;
    Clock::time_point next_;
    Interval interval_;
    LineAt lineAt_;
    bool ended_ = false;
};

} // namespace linesim
