#pragma once

#include "tools/linesim/scenario.h"
#include "tools/linesim/stream.h"

#include <cstddef>
#include <optional>
#include <random>
#include <string>

namespace linesim {

// The roller brake tester behind the board. It plays the scenario's brake runs in order: "B"
// starts a run, or an attempt again of the run in progress until the program has moved on
// from it ("T" after braking, or the third "BS"); the wheels come onto the rollers ("BO", or
// "BF" for an attempt off centre), turn on "5", roll free, are braked up to the run's forces
// and held there until "I"; "6" lets the vehicle drive off ("BQ").
class BrakeTester {
public:
    BrakeTester(const Scenario& scenario, std::mt19937& random, Stream::Interval pace);

    // Takes a command of the brake station; returns what it did, for the transcript.
    std::string command(char c, Clock::time_point now);
    std::optional<Clock::time_point> nextAt() const;
    // The line due at nextAt(), if any is still due.
    std::optional<std::string> take();

    // When the board's port is to be unplugged, or the board to fall silent, and for how long:
    // set when the rollers first turn in a run with "unplug" or "silent", or when its result is
    // taken with "unplug_after_result", until taken.
    struct Fault {
        enum class Kind { unplug, silence };
        Kind kind;
        Clock::time_point at;
        Clock::duration span;
    };
    const std::optional<Fault>& fault() const { return fault_; }
    void faultTaken() { fault_.reset(); }
    // The board has lost its power: the lines it was to send are gone; where the run stands is
    // kept.
    void fallSilent();
    // The scenario now holds the next vehicle: its runs start from the first. A line on its way,
    // as the last vehicle's "BQ", still leaves, and a fault planned still befalls the board.
    void nextVehicle();

private:
    enum class State { idle, arriving, onRollers, rolling, stopped, braked, finished };

    std::string start(Clock::time_point now);
    // Plans the run's fault, once per run.
    void planFault(Fault::Kind kind, Clock::time_point now, int afterMilliseconds,
                   int spanMilliseconds);
    Stream::LineAt rolling(bool stops, const Pair& force) const;
    std::string runName() const;

    const Scenario& scenario_;
    std::mt19937& random_;
    Stream::Interval pace_;
    State state_ = State::idle;
    std::size_t run_ = 0;
    bool started_ = false;
    int attempt_ = 0;
    int brakings_ = 0;
    int stopsSent_ = 0;
    bool vehicleOn_ = false;
    std::optional<std::pair<Clock::time_point, std::string>> status_;
    std::optional<Stream> values_;
    std::optional<Fault> fault_;
    // The run whose fault is planned already; once per run.
    std::optional<std::size_t> faultedRun_;
};

} // namespace linesim
