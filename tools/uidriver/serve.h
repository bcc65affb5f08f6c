#pragma once

#include "tools/uidriver/target.h"

namespace uidriver {

// Runs commands read from standard input, one per line with its words separated by tabs,
// until the input ends. Starting a Windows program can take long (tens of seconds under an
// emulated Wine), so a test harness keeps one driver open instead of starting one per step.
// After a command's output comes one line ".exit N" (N its exit status), followed by the
// error message when N is not 0; output lines starting with "." have a second "." in front.
int serve(const Target& target);

} // namespace uidriver
