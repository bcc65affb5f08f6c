#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace inspline {

// The line controller board: one-character commands out, ASCII lines ending in a line feed
// in. Every field of a line is found by counting back from its line feed.

// After an append the receive data are emptied whole once they hold more than this, so they
// never outgrow their reserve.
inline constexpr std::size_t ctrlRxClearAbove = 0xBC400; // 771072 bytes

// Moves the reader's pending bytes to the end of the receive data. False when that took the
// data past ctrlRxClearAbove: they have been emptied, this arrival with them, and nothing is to
// be parsed.
bool appendControllerArrival(std::vector<std::uint8_t>& pending, std::vector<std::uint8_t>& rxData,
                             std::size_t& parsePos);

// A complete line, seen from its line feed. It keeps the few bytes before the line feed that
// any shape looks at, so it stays valid when the receive data are emptied while it is handled.
// Those bytes may run back into earlier lines, as the board's lines are read.
class ControllerLine {
public:
    static constexpr std::size_t span = 9;

    // lineFeed is the offset of a line feed in data.
    ControllerLine(const std::vector<std::uint8_t>& data, std::size_t lineFeed);

    // How many bytes precede the line feed in the receive data, at most span.
    std::size_t available() const { return count_; }
    // The byte at position -k (1 = just before the line feed); k must not exceed available().
    char at(std::size_t k) const { return static_cast<char>(tail_[span - k]); }

    // Positions -8..-1 all hold '0'..'9'.
    bool hasEightDigits() const;
    // Positions -4..-1 all hold '0'..'9'.
    bool endsInFourDigits() const;
    // Position -9, when the line is long enough.
    std::optional<char> letter() const;
    // Positions -8..-5 and -4..-1 read as digits, whatever the bytes are; the line must have
    // eight bytes.
    std::int32_t firstNumber() const { return number(8); }
    std::int32_t secondNumber() const { return number(4); }
    // Positions -4..-1 read as digits; the line must have four bytes.
    std::int32_t lastFourNumber() const { return number(4); }
    // Four digits, the first of them '0'..'3' (the suspension stream).
    bool isShortNumberLine() const;
    // The status code "BO", "usp"... ends the line.
    bool endsWith(std::string_view code) const;

private:
    std::int32_t number(std::size_t from) const;

    std::array<std::uint8_t, span> tail_{};
    std::size_t count_ = 0;
};

// The next complete line from parsePos on. When there is one, parsePos moves just past its
// line feed before the caller handles it, so a handler that empties the receive data or moves
// the parse position is not undone. When there is none, parsePos moves to the end of the data.
std::optional<ControllerLine> ctrlParse(const std::vector<std::uint8_t>& rxData,
                                        std::size_t& parsePos);

// The scaling shared by the stations and the calibration views. A scale factor of 0 yields 0:
// a channel that was never calibrated reads nothing rather than dividing by zero. Results
// beyond 32 bits are held at the nearest 32-bit value.

// Side slip in 0.1 m/km from the first number of an 'S' line.
std::int32_t scaleSideSlip(std::int32_t raw, std::int32_t zero);
// Weigher in kg; the raw value is raised to the zero first.
std::int32_t scaleWeigh(std::int32_t raw, std::int32_t zero, std::int32_t scale);
// Weigher in kg in integer arithmetic, without raising to the zero (side-slip and suspension
// stations).
std::int32_t scaleWeighInteger(std::int32_t raw, std::int32_t zero, std::int32_t scale);
// Brake force in N; the raw value is raised to the zero first.
std::int32_t scaleBrake(std::int32_t raw, std::int32_t zero, std::int32_t scale);

// A 64-bit intermediate held at the nearest 32-bit value.
std::int32_t saturate32(std::int64_t value);
// trunc toward zero of a floating value, held at the nearest 32-bit value (NaN gives 0).
std::int32_t truncate32(double value);

} // namespace inspline
