#pragma once

#include "tools/linesim/device.h"

#include <optional>
#include <span>

namespace linesim {

// Serves the devices until one is done, the deadline passes or stopFd becomes readable,
// then lets every device finish. Throws std::system_error when a terminal fails.
void serve(std::span<Device* const> devices, std::optional<Clock::time_point> deadline, int stopFd);

} // namespace linesim
