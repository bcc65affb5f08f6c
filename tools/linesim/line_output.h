#pragma once

#include "tools/linesim/device.h"
#include "tools/linesim/scenario.h"
#include "tools/linesim/transcript.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <string>

namespace linesim {

// The board's side of the serial line: lines leave at their times, some with noise bytes
// before them or in two pieces a few milliseconds apart, as a real line delivers them. Bytes
// the terminal does not take yet wait; a program that stops reading for two seconds loses
// them, which is reported.
class LineOutput {
public:
    LineOutput(int terminal, const LineSettings& settings, Transcript& transcript,
               std::mt19937& random);

    // The next vehicle's line: its faults apply to the lines sent from now on.
    void use(const LineSettings& settings) { settings_ = settings; }
    // Queues a line, without its line feed, to leave at `at` (or after what is queued).
    void send(const std::string& line, Clock::time_point at);
    std::optional<Clock::time_point> wakeAt() const;
    // Writes what is due by `now`, transcribing each line as sent at `now`, the board's time.
    void flush(Clock::time_point now);
    // The terminal is gone: what is queued, and what is sent until plugIn, goes nowhere.
    void unplug();
    void plugIn(int terminal);
    // What is queued goes nowhere: the board has lost it.
    void drop();

    std::uint64_t lines() const { return lines_; }
    std::uint64_t dropped() const { return dropped_; }

private:
    struct Piece {
        Clock::time_point at;
        std::string bytes;
        std::optional<std::string> line; // transcribed once its last byte is out
    };

    void push(Piece piece);

    int terminal_;
    LineSettings settings_;
    Transcript& transcript_;
    std::mt19937& random_;
    std::deque<Piece> pending_;
    std::optional<Clock::time_point> refusedSince_;
    std::uint64_t sent_ = 0;
    std::uint64_t lines_ = 0;
    std::uint64_t dropped_ = 0;
};

} // namespace linesim
