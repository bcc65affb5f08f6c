#pragma once

#include "tools/linesim/scenario.h"

#include <filesystem>
#include <istream>
#include <string>
#include <vector>

namespace linesim {

// A vehicle of the day: its scenario, and the name the day file gives it.
struct DayVehicle {
    std::string name;
    Scenario scenario;

    bool operator==(const DayVehicle&) const = default;
};

// Reads a day file, one scenario file per line in the order the vehicles come, relative to
// `folder` unless absolute; `#` starts a comment. `source` names the day in error messages.
// Throws ScenarioError, with the day's line for a scenario that cannot be played.
std::vector<DayVehicle> parseDay(std::istream& text, const std::string& source,
                                 const std::filesystem::path& folder);
std::vector<DayVehicle> loadDay(const std::filesystem::path& path);

} // namespace linesim
