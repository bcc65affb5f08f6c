/*
 * Collects the controller board's arrivals in one receive buffer, cuts complete lines out of it at
 * each line feed, and converts the numbers read from them into units. Callers append each arrival,
 * then call ctrlParse until it yields nothing. Each ControllerLine copies up to nine bytes before
 * its line feed, so its fields outlive the buffer.
 */
#include "comm/line_controller.h"

#include "config/registry_settings.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace inspline {

namespace {

bool isDigit(std::uint8_t c) {
    return c >= '0' && c <= '9';
}

} // namespace

bool appendControllerArrival(std::vector<std::uint8_t>& pending, std::vector<std::uint8_t>& rxData,
                             std::size_t& parsePos) {
    rxData.insert(rxData.end(), pending.begin(), pending.end());
    pending.clear();
    // The size is checked only after the append, so one arrival can cross the limit. parsePos is
    // reset with the data so that no later parse starts past their end.
    if (rxData.size() > ctrlRxClearAbove) {
        rxData.clear();
        parsePos = 0;
        return false;
    }
    return true;
}

ControllerLine::ControllerLine(const std::vector<std::uint8_t>& data, std::size_t lineFeed)
    : count_(std::min(lineFeed, span)) {
    std::copy(data.begin() + static_cast<std::ptrdiff_t>(lineFeed - count_),
              data.begin() + static_cast<std::ptrdiff_t>(lineFeed),
              tail_.begin() + static_cast<std::ptrdiff_t>(span - count_));
}

bool ControllerLine::hasEightDigits() const {
    if (count_ < 8) {
        return false;
    }
    for (std::size_t k = 1; k <= 8; ++k) {
        if (!isDigit(static_cast<std::uint8_t>(at(k)))) {
            return false;
        }
    }
    return true;
}

bool ControllerLine::endsInFourDigits() const {
    if (count_ < 4) {
        return false;
    }
    for (std::size_t k = 1; k <= 4; ++k) {
        if (!isDigit(static_cast<std::uint8_t>(at(k)))) {
            return false;
        }
    }
    return true;
}

std::optional<char> ControllerLine::letter() const {
    if (count_ < 9) {
        return std::nullopt;
    }
    return at(9);
}

bool ControllerLine::isShortNumberLine() const {
    return endsInFourDigits() && at(4) >= '0' && at(4) <= '3';
}

bool ControllerLine::endsWith(std::string_view code) const {
    if (code.size() > count_) {
        return false;
    }
    for (std::size_t i = 0; i < code.size(); ++i) {
        // code is matched left to right, ending at the line feed: for "BO", 'B' must be at(2) and
        // 'O' at(1).
        if (at(code.size() - i) != code[i]) {
            return false;
        }
    }
    return true;
}

std::int32_t ControllerLine::number(std::size_t from) const {
    std::int32_t value = 0;
    // Reads from the position farthest from the line feed inward, most significant digit first.
    // For "12345678", number(8) gives 1234 and number(4) gives 5678.
    for (std::size_t k = from; k > from - 4; --k) {
        value = value * 10 + (static_cast<std::uint8_t>(at(k)) - '0');
    }
    return value;
}

std::optional<ControllerLine> ctrlParse(const std::vector<std::uint8_t>& rxData,
                                        std::size_t& parsePos) {
    // Emptied while a line was handled: the offset may lie past the end.
    if (parsePos >= rxData.size()) {
        parsePos = rxData.size();
        return std::nullopt;
    }
    const auto from = rxData.begin() + static_cast<std::ptrdiff_t>(parsePos);
    const auto lineFeed = std::find(from, rxData.end(), std::uint8_t{'\n'});
    if (lineFeed == rxData.end()) {
        // Skipping to the end loses nothing, because a later line is read back from its own line
        // feed and still reaches these bytes.
        parsePos = rxData.size();
        return std::nullopt;
    }
    const auto offset = static_cast<std::size_t>(lineFeed - rxData.begin());
    parsePos = offset + 1;
    return ControllerLine(rxData, offset);
}

std::int32_t saturate32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::int32_t truncate32(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    const double limited = std::clamp(value, double{std::numeric_limits<std::int32_t>::min()},
                                      double{std::numeric_limits<std::int32_t>::max()});
    return static_cast<std::int32_t>(limited);
}

std::int32_t scaleSideSlip(std::int32_t raw, std::int32_t zero) {
    if (registrySettings.SScale == 0) {
        return 0;
    }
    // raw 1500, zero 1000 and SScale 250 give 500 × 100 / 250 = 200.
    return truncate32((static_cast<double>(raw) - zero) * 100.0 / registrySettings.SScale);
}

std::int32_t scaleWeigh(std::int32_t raw, std::int32_t zero, std::int32_t scale) {
    if (scale == 0) {
        return 0;
    }
    // A raw value below the zero reads 0 rather than a negative weight.
    return truncate32((static_cast<double>(std::max(raw, zero)) - zero) * 1000.0 / scale);
}

std::int32_t scaleWeighInteger(std::int32_t raw, std::int32_t zero, std::int32_t scale) {
    if (scale == 0) {
        return 0;
    }
    // The 64-bit product cannot overflow. Division truncates toward zero, and a raw value below
    // the zero gives a negative result.
    return saturate32((std::int64_t{raw} - zero) * 1000 / scale);
}

std::int32_t scaleBrake(std::int32_t raw, std::int32_t zero, std::int32_t scale) {
    if (scale == 0) {
        return 0;
    }
    return truncate32((static_cast<double>(std::max(raw, zero)) - zero) * 9050.0 / scale);
}

} // namespace inspline
