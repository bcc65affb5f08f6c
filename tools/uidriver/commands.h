#pragma once

#include "tools/uidriver/target.h"

#include <string>
#include <vector>

namespace uidriver {

// Runs one command (its name first, then its arguments) against the target's windows and
// returns the exit status. Throws UsageError for a wrong command line and Failure when what
// it needs is missing.
int runCommand(const Target& target, const std::vector<std::wstring>& words);

} // namespace uidriver
