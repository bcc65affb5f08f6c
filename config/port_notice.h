#pragma once

#include <string>

namespace inspline {

// A text of control.ini's [ports] section with {device} and {port} filled in.
std::string portNotice(const std::string& pattern, const std::string& device,
                       const std::string& port);

} // namespace inspline
