#pragma once

#include <string>

namespace linesim {

// A pseudo-terminal pair in raw mode. We read and write the master side; the program under
// test opens the slave path. We keep the slave open too, so the master never reports a hang-up
// while the program has the port closed.
class PseudoTerminal {
public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    int master() const { return master_; }
    const std::string& slavePath() const { return slavePath_; }

private:
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
};

} // namespace linesim
