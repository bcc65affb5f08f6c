#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace inspline {

// SHA-256 as the platform's cryptography computes it: CNG on Windows, libcrypto elsewhere.
// Throws platform::Exception when the platform cannot compute it.
using Sha256Digest = std::array<std::uint8_t, 32>;
Sha256Digest sha256(std::string_view data);

// The digest as 64 lower-case hexadecimal digits.
std::string sha256Hex(std::string_view data);

} // namespace inspline
