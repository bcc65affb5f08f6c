/*
 * Reads a port number from the one or two characters after a three-character prefix, and refuses
 * any other character.
 */
#include "comm/port_number.h"

#include <string_view>

namespace inspline {

std::optional<std::int32_t> portNumberOfName(const std::string& name) {
    if (name.size() < 4) {
        return std::nullopt;
    }
    std::string_view tail = std::string_view(name).substr(3, 2);
    const bool negative = tail.front() == '-';
    if (negative || tail.front() == '+') {
        tail.remove_prefix(1);
    }
    // A lone sign, as in "COM-", leaves nothing to read and gives none.
    if (tail.empty()) {
        return std::nullopt;
    }
    std::int32_t value = 0;
    for (char c : tail) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

} // namespace inspline
