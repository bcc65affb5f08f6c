#pragma once

#include <string>

namespace platform {

// Letters A to Z in the other case, every other byte as it is: for switches, keywords and
// hexadecimal digits, and for plates compared as both servers' upper() compares them.
std::string asciiLower(std::string text);
std::string asciiUpper(std::string text);

} // namespace platform
