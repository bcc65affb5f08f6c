#pragma once

#include "tools/linesim/device.h"
#include "tools/linesim/pseudo_terminal.h"
#include "tools/linesim/scenario.h"
#include "tools/linesim/transcript.h"

#include <filesystem>
#include <optional>

namespace linesim {

struct BoardSettings {
    Scenario scenario;
    std::optional<std::filesystem::path> transcript;
};

// The line controller board: answers the program's one-character commands with the lines of
// the scenario's vehicle. Commands it does not play are reported on stderr and ignored.
class Board : public Device {
public:
    explicit Board(BoardSettings settings);

    const std::string& slavePath() const { return terminal_.slavePath(); }

    std::string name() const override { return "board"; }
    int terminal() const override { return terminal_.master(); }
    void received(std::span<const std::uint8_t> bytes, Clock::time_point now) override;
    std::optional<Clock::time_point> wakeAt() const override { return std::nullopt; }
    void tick(Clock::time_point) override {}
    bool done() const override { return false; }
    void finish() override {}
    std::string summary() const override;

private:
    void command(char c, Clock::time_point now);
    void send(const std::string& line);

    BoardSettings settings_;
    PseudoTerminal terminal_;
    Transcript transcript_;
    std::uint64_t commands_ = 0;
    std::uint64_t lines_ = 0;
    std::uint64_t ignored_ = 0;
};

} // namespace linesim
