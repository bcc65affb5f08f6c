#pragma once

namespace linesim {

// Turns SIGINT and SIGTERM into a readable pipe, so the rig's poll wakes up and ends cleanly
// (links removed, summary printed). One instance at a time; the old handlers come back after.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    int fd() const { return readEnd_; }

private:
    int readEnd_ = -1;
};

} // namespace linesim
