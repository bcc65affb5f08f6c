#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace inspline {

// The number of a port from its name: the characters at positions 4 and 5 (1-based) read as
// a decimal integer with an optional sign. COM3 gives 3, COM12 12, COM100 10; COM1x and a
// name shorter than four characters give none.
std::optional<std::int32_t> portNumberOfName(const std::string& name);

} // namespace inspline
