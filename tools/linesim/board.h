#pragma once

#include "tools/linesim/brake_tester.h"
#include "tools/linesim/device.h"
#include "tools/linesim/line_output.h"
#include "tools/linesim/pseudo_terminal.h"
#include "tools/linesim/scenario.h"
#include "tools/linesim/stream.h"
#include "tools/linesim/transcript.h"

#include <filesystem>
#include <optional>
#include <random>

namespace linesim {

struct BoardSettings {
    Scenario scenario;
    std::optional<std::filesystem::path> transcript;
};

// The line controller board: answers the program's one-character commands with the lines of
// the scenario's vehicle on the stands. Commands it does not know are reported on stderr and
// ignored.
class Board : public Device {
public:
    explicit Board(BoardSettings settings);

    const std::string& slavePath() const { return terminal_.slavePath(); }

    std::string name() const override { return "board"; }
    int terminal() const override { return terminal_.master(); }
    void received(std::span<const std::uint8_t> bytes, Clock::time_point now) override;
    std::optional<Clock::time_point> wakeAt() const override;
    void tick(Clock::time_point now) override;
    bool done() const override { return false; }
    void finish() override;
    std::string summary() const override;

private:
    void command(char c, Clock::time_point now);
    std::string startStream(char c, Clock::time_point now);
    Clock::duration pace();

    BoardSettings settings_;
    PseudoTerminal terminal_;
    Transcript transcript_;
    std::mt19937 random_;
    LineOutput output_;
    BrakeTester brakes_;
    std::optional<Stream> stream_;
    int weighedAxles_ = 0;
    int suspensionAxle_ = 0;
    std::uint64_t commands_ = 0;
    std::uint64_t ignored_ = 0;
};

} // namespace linesim
