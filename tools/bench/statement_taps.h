#pragma once

#include <functional>
#include <string>
#include <vector>

namespace inspline {

// What the load test sees of the line's statements while the line runs unchanged: the linker
// hands the line's calls of runResultStatement and runStatement to taps (line_load's --wrap
// options), which note them and pass them on.
struct StatementTaps {
    // Each result statement a station hands to the result writer, before it goes on.
    std::function<void(const std::string&)> issued;
    // Milliseconds of each update of workdata or wastebook that the server took, first run or
    // replayed from the journal, measured around runStatement, which the writer runs them with.
    std::vector<double> serverMilliseconds;
};

StatementTaps& statementTaps();

} // namespace inspline
