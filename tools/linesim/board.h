#pragma once

#include "tools/linesim/brake_tester.h"
#include "tools/linesim/day.h"
#include "tools/linesim/device.h"
#include "tools/linesim/line_output.h"
#include "tools/linesim/pseudo_terminal.h"
#include "tools/linesim/scenario.h"
#include "tools/linesim/stream.h"
#include "tools/linesim/transcript.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace linesim {

struct BoardSettings {
    Scenario scenario;
    std::optional<std::filesystem::path> transcript;
    // Told the terminal's new slave path when the port is plugged in again, an empty one
    // when it is unplugged.
    std::function<void(const std::string& slavePath)> plugged;
    // When not empty, the vehicles of a day in place of `scenario`: each test the program starts
    // after the first brings the next one, the last one staying for any test after the day's.
    std::vector<DayVehicle> day;
};

// The line controller board: answers the program's one-character commands with the lines of
// the scenario's vehicle on the stands. Commands it does not know are reported on stderr and
// ignored.
class Board : public Device {
public:
    explicit Board(BoardSettings settings);

    // Empty while the port is unplugged.
    std::string slavePath() const { return terminal_ ? terminal_->slavePath() : std::string(); }

    std::string name() const override { return "board"; }
    // Negative while the port is unplugged.
    int terminal() const override { return terminal_ ? terminal_->master() : -1; }
    void received(std::span<const std::uint8_t> bytes, Clock::time_point now) override;
    std::optional<Clock::time_point> wakeAt() const override;
    void tick(Clock::time_point now) override;
    bool done() const override { return false; }
    void finish() override;
    std::string summary() const override;

private:
    void command(char c, Clock::time_point now);
    void testStarts(Clock::time_point now);
    std::string startStream(char c, Clock::time_point now);
    Clock::duration pace();
    void unplug(Clock::time_point at, Clock::duration span);
    void plugIn(Clock::time_point at);
    void fallSilent(Clock::time_point at, Clock::duration span);
    void speak(Clock::time_point at);

    BoardSettings settings_;
    std::unique_ptr<PseudoTerminal> terminal_;
    std::optional<Clock::time_point> plugInAt_;
    std::optional<Clock::time_point> speakAt_;
    Transcript transcript_;
    std::mt19937 random_;
    LineOutput output_;
    BrakeTester brakes_;
    std::optional<Stream> stream_;
    int weighedAxles_ = 0;
    int suspensionAxle_ = 0;
    char previous_ = 0; // the command before, to see a test start
    std::size_t testsStarted_ = 0;
    std::uint64_t commands_ = 0;
    std::uint64_t ignored_ = 0;
};

} // namespace linesim
