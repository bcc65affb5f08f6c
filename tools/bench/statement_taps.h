#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace inspline {

// What the load test sees of the line's database work while the line runs unchanged: the
// linker hands the line's calls of runResultStatement, and the result writer's calls of
// runResultUpdate and reopenResultsDatabase on either connection (the user-interface
// thread's, the replay worker's), to taps (line_load's --wrap options), which time them and
// pass them on. Milliseconds, each list in the order of the calls; the taps may be called from
// any thread.
struct StatementTaps {
    std::mutex mutex;
    // Each result statement the server took, first run or replayed from the journal, measured
    // around runResultUpdate, which the writer runs them with.
    std::vector<double> written;
    // Each such statement that failed (the server away, or refusing it): the time it took.
    std::vector<double> failed;
    // Each reconnect of the writer, opened or not, on either thread.
    std::vector<double> reconnected;
    std::size_t reconnectsFailed = 0;
    // Each result statement as the station waited for it: run, or kept in the journal, with
    // the reconnects and replays it set off.
    std::vector<double> results;
};

StatementTaps& statementTaps();

} // namespace inspline
