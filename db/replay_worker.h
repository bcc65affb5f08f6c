#pragma once

#include "db/result_writer.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace inspline {

// Runs a writer's retries on a thread of its own, through a runner that only this thread uses,
// so that reconnecting and replaying the kept results never hold the thread that wakes it.
class ReplayWorker {
public:
    ReplayWorker(ResultWriter& writer, StatementRunner& runner);
    // Waits for the retry under way.
    ~ReplayWorker();
    ReplayWorker(const ReplayWorker&) = delete;
    ReplayWorker& operator=(const ReplayWorker&) = delete;

    // Asks for a retry and returns; a retry asked for while one is under way follows it.
    void wake();
    // Why the last retry failed (the journal or the refused results could not be written), or
    // empty.
    std::string failure() const;

private:
    void work();

    ResultWriter& writer_;
    StatementRunner& runner_;
    mutable std::mutex mutex_;
    std::condition_variable woken_;
    bool asked_ = false;
    bool stopping_ = false;
    std::string failure_;
    std::thread thread_;
};

} // namespace inspline
