/*
 * Plays the brake runs of the scenario. command() moves a run through its states and schedules at
 * most one status line (status_) and one value stream (values_). take() hands out whichever of the
 * two is due first, and changes the state when "BO", "BF" or "BS" goes out. start() chooses the
 * run and the attempt, rolling() builds the function that yields the roller forces over time, and
 * planFault() records one unplug or silence per run for the board to read through fault(). The
 * scenario and the random engine are held by reference, so both must outlive the tester.
 */
#include "tools/linesim/brake_tester.h"

#include "tools/linesim/raw_reading.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace linesim {
namespace {

using std::chrono::milliseconds;

// From "B" to the wheels on the rollers: driving on, or moving a wheel already on them.
constexpr milliseconds driveOn(1500);
// Used in place of driveOn when the vehicle is still on the rollers from an earlier attempt or
// run.
constexpr milliseconds settle(300);
// From "6" until the vehicle is off the rollers.
constexpr milliseconds driveOff(1000);
// The rollers spin up, then roll free until the driver brakes: past the program's rolling
// resistance phase of 4.2 s at a service brake, at once at a park brake.
constexpr double spinUpSeconds = 0.3;
// Seconds after "5" at which a run meant to stop sends its single "BS" in place of values.
constexpr double stopSeconds = 0.6;
// These times are counted from the start of the stream at "5", so in rolling() the force starts to
// rise at t = brakeAt.
constexpr double serviceBrakeSeconds = 5.3;
constexpr double parkBrakeSeconds = 1.5;
// The tester gives a position up after this many "BS" before braking.
constexpr int stopsGivenUp = 3;

const char* kindName(BrakeKind kind) {
    return kind == BrakeKind::service ? "service" : "park";
}

} // namespace

BrakeTester::BrakeTester(const Scenario& scenario, std::mt19937& random, Stream::Interval pace)
    : scenario_(scenario), random_(random), pace_(std::move(pace)) {}

// Runs and attempts are counted from 1: run_ 0 with attempt_ 0 gives "brake 1 axle N service
// attempt 1". run_ must index scenario_.brakes.
std::string BrakeTester::runName() const {
    const BrakeRun& run = scenario_.brakes[run_];
    return "brake " + std::to_string(run_ + 1) + " axle " + std::to_string(run.axle) + " " +
           kindName(run.kind) + " attempt " + std::to_string(attempt_ + 1);
}

// Each command acts only in the state it expects; anywhere else it returns an empty string and
// changes nothing.
std::string BrakeTester::command(char c, Clock::time_point now) {
    switch (c) {
    case 'B':
        return start(now);
    case '5':
        if (state_ != State::onRollers)
            return "";
        {
            const BrakeRun& run = scenario_.brakes[run_];
            // Off-centre attempts come first, so stops are counted from the first centred attempt.
            // With offCentre 1 and stops 2, attempt_ 1 and 2 (stopAttempt 0 and 1) stop, and
            // attempt_ 3 brakes.
            const int stopAttempt = attempt_ - run.offCentre;
            const bool stops = stopAttempt < run.stops;
            // The first run.fails brakings use the imbalance forces; *run.imbalance is
            // dereferenced, so a run with fails above zero needs one.
            const bool fails = !stops && brakings_ < run.fails;
            if (!stops)
                ++brakings_;
            values_.emplace(now, pace_, rolling(stops, fails ? *run.imbalance : run.force));
            state_ = State::rolling;
            // Faults are planned at the first turn of a run, and planFault ignores any later call
            // in the same run; when both are set, unplug is chosen over silence.
            if (run.unplugMilliseconds)
                planFault(Fault::Kind::unplug, now, *run.unplugMilliseconds,
                          run.unpluggedMilliseconds);
            else if (run.silenceMilliseconds)
                planFault(Fault::Kind::silence, now, *run.silenceMilliseconds,
                          run.silentMilliseconds);
            return stops   ? "rollers turn; the tester stops"
                   : fails ? "rollers turn; imbalanced"
                           : "rollers turn";
        }
    case 'E':
        // Only acknowledged while rolling; the stream goes on until "I".
        return state_ == State::rolling ? "braking ends" : "";
    case 'I':
        if (state_ != State::rolling)
            return "";
        // Dropping the stream ends the held force; no further values follow.
        values_.reset();
        state_ = State::braked;
        return "rollers stop";
    case 'T':
        if (state_ != State::braked)
            return "";
        state_ = State::finished;
        if (const BrakeRun& run = scenario_.brakes[run_]; run.unplugAfterResultMilliseconds)
            planFault(Fault::Kind::unplug, now, *run.unplugAfterResultMilliseconds,
                      run.unpluggedMilliseconds);
        return "result taken";
    case '6': {
        if (!vehicleOn_)
            return "";
        vehicleOn_ = false;
        values_.reset();
        // With no run started the vehicle always leaves with "BQ"; inside a run, the run's leaves
        // flag decides.
        const bool leaves = !started_ || scenario_.brakes[run_].leaves;
        if (started_)
            state_ = State::finished;
        if (!leaves)
            return "vehicle leaves without BQ";
        status_.emplace(now + driveOff, "BQ");
        return "vehicle leaves";
    }
    default:
        return "";
    }
}

// A run goes on until the program has moved on from it.
std::string BrakeTester::start(Clock::time_point now) {
    values_.reset();
    // The same run is tried again until the program has taken its result ("T") or the third "BS"
    // has finished it.
    if (started_ && state_ != State::finished && state_ != State::idle) {
        ++attempt_;
    } else {
        // Past the last run the state becomes idle, while started_ and run_ stay as they are, so
        // every further "B" answers the same way.
        const std::size_t next = started_ ? run_ + 1 : 0;
        if (next >= scenario_.brakes.size()) {
            state_ = State::idle;
            return "no brake run left";
        }
        run_ = next;
        started_ = true;
        attempt_ = brakings_ = stopsSent_ = 0;
    }
    // With offCentre 2, attempt_ 0 and 1 get "BF" and attempt_ 2 gets "BO".
    const bool offCentre = attempt_ < scenario_.brakes[run_].offCentre;
    status_.emplace(now + (vehicleOn_ ? settle : driveOn), offCentre ? "BF" : "BO");
    state_ = State::arriving;
    return runName();
}

// The function takes the seconds since the stream started and returns the line for that moment, or
// nullopt to end the stream; stopped and peaked keep their values from call to call.
Stream::LineAt BrakeTester::rolling(bool stops, const Pair& force) const {
    const BrakeRun& run = scenario_.brakes[run_];
    const double brakeAt = run.kind == BrakeKind::service ? serviceBrakeSeconds : parkBrakeSeconds;
    const double rise = run.riseMilliseconds / 1000.0;
    return [this, stops, force, brakeAt, rise, resistance = run.resistance, stopped = false,
            peaked = false](double t) mutable -> std::optional<std::string> {
        if (stops && t >= stopSeconds) {
            if (stopped)
                return std::nullopt;
            stopped = true;
            return "BS";
        }
        std::uniform_int_distribution wobble(-3, 3);
        const auto pair = [&](double share, Pair from, Pair to, bool jitter) {
            Pair at{static_cast<int>(from.left + (to.left - from.left) * share),
                    static_cast<int>(from.right + (to.right - from.right) * share)};
            if (jitter) {
                at.left = std::max(0, at.left + wobble(random_));
                at.right = std::max(0, at.right + wobble(random_));
            }
            return at;
        };
        Pair newtons;
        if (t < brakeAt) {
            // Spin-up rises linearly from zero to the rolling resistance over 0.3 s, with a jitter
            // of ±3 clamped at zero. For example, t 0.15 with resistance {200,180} gives about
            // {100,90}.
            newtons = pair(std::min(1.0, t / spinUpSeconds), {0, 0}, resistance, true);
        } else {
            // A rise of zero jumps straight to the full force.
            const double u = rise > 0 ? (t - brakeAt) / rise : 1;
            if (u < 1) {
                // Smoothstep from resistance to force: u 0.5 gives share 0.5, and u 0.25 gives
                // 0.15625.
                newtons = pair(u * u * (3 - 2 * u), resistance, force, false);
            } else {
                // Held just below the most, which each wheel shows once: the program's
                // maximum is exactly the run's force.
                std::uniform_int_distribution below(0, 2);
                newtons = !peaked ? force
                                  : Pair{std::max(0, force.left - below(random_)),
                                         std::max(0, force.right - below(random_))};
                peaked = true;
            }
        }
        return valueLine('B', brakeRaw(scenario_, newtons));
    };
}

void BrakeTester::planFault(Fault::Kind kind, Clock::time_point now, int afterMilliseconds,
                            int spanMilliseconds) {
    if (faultedRun_ == run_)
        return;
    faultedRun_ = run_;
    fault_ = Fault{kind, now + std::chrono::milliseconds(afterMilliseconds),
                   std::chrono::milliseconds(spanMilliseconds)};
}

void BrakeTester::fallSilent() {
    values_.reset();
    status_.reset();
}

// status_, fault_ and vehicleOn_ are left as they are, so the next vehicle's first "B" waits only
// settle unless "6" came before.
void BrakeTester::nextVehicle() {
    values_.reset();
    state_ = State::idle;
    run_ = 0;
    started_ = false;
    attempt_ = brakings_ = stopsSent_ = 0;
    faultedRun_.reset();
}

std::optional<Clock::time_point> BrakeTester::nextAt() const {
    std::optional<Clock::time_point> next = values_ ? values_->nextAt() : std::nullopt;
    // When the two times are equal, the status time is the one reported, which matches take()
    // giving the status line first.
    if (status_ && (!next || status_->first < *next))
        next = status_->first;
    return next;
}

std::optional<std::string> BrakeTester::take() {
    const auto valuesAt = values_ ? values_->nextAt() : std::nullopt;
    if (status_ && (!valuesAt || status_->first <= *valuesAt)) {
        std::string line = std::move(status_->second);
        status_.reset();
        // Only the arrival lines put the vehicle on the rollers; "BF" leaves it stopped, so "5" is
        // ignored until a centred attempt.
        if (line == "BO") {
            vehicleOn_ = true;
            state_ = State::onRollers;
        } else if (line == "BF") {
            vehicleOn_ = true;
            state_ = State::stopped;
        }
        return line;
    }
    if (!values_)
        return std::nullopt;
    auto line = values_->take();
    // The function returned nullopt, so the stream is over and is dropped.
    if (!line) {
        values_.reset();
        return std::nullopt;
    }
    if (*line == "BS") {
        // With the third "BS" (stopsSent_ 3) the run is finished, so the next "B" starts the
        // following run.
        state_ = ++stopsSent_ >= stopsGivenUp ? State::finished : State::stopped;
    }
    return line;
}

} // namespace linesim
