#pragma once

#include <cstdint>
#include <string_view>

namespace inspline {

// The CRC-32 of ZIP and Ethernet, with which the line's own files tell a damaged record.
std::uint32_t crc32(std::string_view bytes);

} // namespace inspline
