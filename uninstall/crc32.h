#pragma once

#include <cstddef>
#include <cstdint>

namespace uninstall {

// The standard CRC-32 (the checksum of ZIP). A checksum over several pieces is made by
// passing each piece the state the previous one returned.
inline constexpr std::uint32_t crc32Start = 0xFFFFFFFFu;

std::uint32_t crc32Update(std::uint32_t state, const void* data, std::size_t size);

inline std::uint32_t crc32Finish(std::uint32_t state) {
    return ~state;
}

} // namespace uninstall
