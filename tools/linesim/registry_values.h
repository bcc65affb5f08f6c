#pragma once

#include "tools/linesim/scenario.h"

#include <string>
#include <utility>
#include <vector>

namespace linesim {

// What the program must read from its registry to see the scenario's stands as they are: the
// names of the values under its key, and their texts.
std::vector<std::pair<std::string, std::string>> registryValues(const Scenario& scenario);

} // namespace linesim
