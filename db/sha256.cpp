/*
 * Renders data's SHA-256 digest as 64 lower-case hexadecimal digits, the high nibble of each byte
 * first.
 */
#include "db/sha256.h"

namespace inspline {

std::string sha256Hex(std::string_view data) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(64);
    for (const std::uint8_t byte : sha256(data)) {
        text += digits[byte >> 4];
        text += digits[byte & 0xf];
    }
    return text;
}

} // namespace inspline
