/*
 * Computes the standard CRC-32 a byte at a time from a 256-entry table built once, on first use.
 * Callers chain crc32Update calls from crc32Start and invert the result with crc32Finish.
 */
#include "uninstall/crc32.h"

#include <array>

namespace uninstall {

namespace {

const std::array<std::uint32_t, 256>& crcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t value = n;
            for (int bit = 0; bit < 8; ++bit)
                value = (value & 1) ? 0xEDB88320u ^ (value >> 1) : value >> 1;
            entries[n] = value;
        }
        return entries;
    }();
    return table;
}

} // namespace

// Each byte indexes the table by the state's low eight bits XOR the byte, and the state shifts
// right by eight, so low bits go first.
std::uint32_t crc32Update(std::uint32_t state, const void* data, std::size_t size) {
    const auto& table = crcTable();
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i)
        state = table[(state ^ bytes[i]) & 0xFF] ^ (state >> 8);
    return state;
}

} // namespace uninstall
