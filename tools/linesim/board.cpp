/*
 * Simulates the line controller board behind a pseudo-terminal. Each byte the program sends is one
 * command: it goes to the brake tester, starts a stream of readings, or is ignored and logged. The
 * owner asks wakeAt when anything is next due and calls tick with the current time. tick applies
 * due faults, reconnects and ends of silence, then sends every stream and brake line that has
 * fallen due, earliest first. Each test start moves the scenario on through the day's vehicles;
 * finish flushes what the output still holds.
 */
#include "tools/linesim/board.h"

#include "tools/linesim/raw_reading.h"
#include "tools/linesim/stands.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string_view>

namespace linesim {
namespace {

// Commands of the brake station; the tester decides what they mean at the moment.
constexpr std::string_view brakeCommands = "B5ET6";

// An absent time means nothing is due, so it never wins over a present one.
std::optional<Clock::time_point> earlier(std::optional<Clock::time_point> a,
                                         std::optional<Clock::time_point> b) {
    if (!a)
        return b;
    if (!b)
        return a;
    return std::min(*a, *b);
}

// When a day is given, the board starts on its first vehicle, replacing the settings' own
// scenario; an empty day keeps that scenario.
BoardSettings withFirstVehicle(BoardSettings settings) {
    if (!settings.day.empty())
        settings.scenario = settings.day.front().scenario;
    return settings;
}

} // namespace

// Every initializer after the first reads settings_, not the moved-from parameter, and output_
// writes to the new terminal's master side.
Board::Board(BoardSettings settings)
    : settings_(withFirstVehicle(std::move(settings))),
      terminal_(std::make_unique<PseudoTerminal>()),
      transcript_(settings_.transcript, Clock::now()), random_(settings_.scenario.line.seed),
      output_(terminal_->master(), settings_.scenario.line, transcript_, random_),
      brakes_(settings_.scenario, random_, [this] { return pace(); }) {}

// A random pause between the line's paceMin and paceMax, scaled by 1000 and drawn in microseconds:
// 20 and 30 give 20000 to 30000 microseconds.
Clock::duration Board::pace() {
    const LineSettings& line = settings_.scenario.line;
    return std::chrono::microseconds(
        std::uniform_int_distribution(line.paceMin * 1000, line.paceMax * 1000)(random_));
}

// Each byte is handled as one command, in order, all at the same time.
void Board::received(std::span<const std::uint8_t> bytes, Clock::time_point now) {
    for (const std::uint8_t byte : bytes)
        command(static_cast<char>(byte), now);
}

// The earliest of the stream's next line, the brake tester's next line, the output's own wake
// time, a pending fault, a reconnect and the end of silence; nullopt means nothing is scheduled.
std::optional<Clock::time_point> Board::wakeAt() const {
    const auto& fault = brakes_.fault();
    return earlier(
        earlier(earlier(stream_ ? stream_->nextAt() : std::nullopt, brakes_.nextAt()),
                output_.wakeAt()),
        earlier(earlier(fault ? std::optional(fault->at) : std::nullopt, plugInAt_), speakAt_));
}

// Lines are queued at their own times, however late the rig wakes, so that their order and
// spacing stay those of the board.
void Board::tick(Clock::time_point now) {
    // A fault is applied at its own time rather than now, so the reconnect or end of silence it
    // schedules is measured from when it was due; faultTaken then clears it so it acts once.
    if (const auto& fault = brakes_.fault(); fault && fault->at <= now) {
        if (fault->kind == BrakeTester::Fault::Kind::unplug)
            unplug(fault->at, fault->span);
        else
            fallSilent(fault->at, fault->span);
        brakes_.faultTaken();
    }
    if (plugInAt_ && *plugInAt_ <= now)
        plugIn(*plugInAt_);
    if (speakAt_ && *speakAt_ <= now)
        speak(*speakAt_);
    // Each pass sends the single earliest due line; a stream that yields nothing is dropped, and
    // the loop ends once both sources are empty or due after now.
    for (;;) {
        const auto streamAt = stream_ ? stream_->nextAt() : std::nullopt;
        const auto brakesAt = brakes_.nextAt();
        const auto at = earlier(streamAt, brakesAt);
        if (!at || *at > now)
            break;
        // When both are due at the same time, the stream's line goes first.
        if (streamAt && *at == *streamAt) {
            if (auto line = stream_->take())
                output_.send(*line, *at);
            else
                stream_.reset();
        } else if (auto line = brakes_.take()) {
            output_.send(*line, *at);
        }
    }
    output_.flush(now);
}

// The tester goes on measuring; its lines go nowhere until the port is back.
void Board::unplug(Clock::time_point at, Clock::duration span) {
    // The terminal is destroyed so the program's side loses the port; calling plugged with an
    // empty path tells the owner there is no port.
    output_.unplug();
    terminal_.reset();
    plugInAt_ = at + span;
    transcript_.port("unplugged", at);
    if (settings_.plugged)
        settings_.plugged("");
}

void Board::plugIn(Clock::time_point at) {
    // A fresh terminal has a new slave path, which is passed to plugged so the owner can open it
    // again.
    terminal_ = std::make_unique<PseudoTerminal>();
    output_.plugIn(terminal_->master());
    plugInAt_.reset();
    transcript_.port("plugged", at, terminal_->slavePath());
    if (settings_.plugged)
        settings_.plugged(terminal_->slavePath());
}

// Until it speaks again the board only transcribes what it is sent; then it answers commands
// as at its start, streaming nothing unasked.
void Board::fallSilent(Clock::time_point at, Clock::duration span) {
    output_.drop();
    stream_.reset();
    brakes_.fallSilent();
    speakAt_ = at + span;
    transcript_.board("silent", at);
}

void Board::speak(Clock::time_point at) {
    speakAt_.reset();
    transcript_.board("speaks", at);
}

// Flushes by the real clock, not by a tick's time.
void Board::finish() {
    output_.flush(Clock::now());
}

std::string Board::summary() const {
    return "commands " + std::to_string(commands_) + " lines " + std::to_string(output_.lines()) +
           " ignored " + std::to_string(ignored_);
}

void Board::command(char c, Clock::time_point now) {
    ++commands_;
    // The program starts a test with "6", then the zero query; either alone means something
    // else (a vehicle driving off, a silent board asked again).
    if (c == 'S' && previous_ == '6' && !settings_.day.empty())
        testStarts(now);
    previous_ = c;
    if (speakAt_) {
        transcript_.received(c, now, "unanswered, silent");
        return;
    }
    if (c == 'I') {
        stream_.reset();
        transcript_.received(c, now, brakes_.command(c, now));
        return;
    }
    if (brakeCommands.find(c) != std::string_view::npos) {
        transcript_.received(c, now, brakes_.command(c, now));
        return;
    }
    if (std::string_view("SZXcWab").find(c) != std::string_view::npos) {
        transcript_.received(c, now, startStream(c, now));
        return;
    }
    ++ignored_;
    transcript_.received(c, now, "ignored");
    char shown[8];
    std::snprintf(shown, sizeof shown, "0x%02x", static_cast<unsigned char>(c));
    std::cerr << "linesim: board: ignored command " << shown << std::endl;
}

// The first test plays the vehicle the board began with; each later one brings the next
// vehicle, from its first axle and brake run, and after the day's last the last one again.
void Board::testStarts(Clock::time_point now) {
    // Runs only with a non-empty day. Clamped to the last vehicle: with three vehicles, starts 1
    // to 3 play vehicles 1 to 3, start 4 replays vehicle 3 with an "over" note, and from start 5
    // on nothing changes.
    const std::size_t vehicle = std::min(testsStarted_, settings_.day.size() - 1);
    ++testsStarted_;
    if (testsStarted_ > settings_.day.size() + 1)
        return;
    const DayVehicle& next = settings_.day[vehicle];
    if (testsStarted_ > settings_.day.size()) {
        transcript_.day("over", now, "vehicle " + std::to_string(vehicle + 1) + " again");
    } else {
        transcript_.vehicle(vehicle + 1, next.scenario.plate, next.name, now);
        // The first vehicle is already in play from the constructor, so its start is only
        // transcribed.
        if (testsStarted_ == 1)
            return;
    }
    // Switching vehicles resets the weighing and suspension axle counters, so the new vehicle
    // starts from its first axle.
    settings_.scenario = next.scenario;
    output_.use(settings_.scenario.line);
    brakes_.nextVehicle();
    stream_.reset();
    weighedAxles_ = 0;
    suspensionAxle_ = 0;
}

// A new stream replaces the one running.
std::string Board::startStream(char c, Clock::time_point now) {
    const Scenario& scenario = settings_.scenario;
    const auto begin = [&](Stream::LineAt lineAt, Stream::Interval interval) {
        stream_.emplace(now, std::move(interval), std::move(lineAt));
    };
    const Stream::Interval paced = [this] { return pace(); };
    const auto& loads = scenario.calibration;
    // The delay before calibration loads, from milliseconds to seconds; zero when the scenario has
    // no calibration loads.
    const double after = loads ? loads->afterMilliseconds / 1000.0 : 0;
    // Gives the raw pair for one calibration load, chosen by member pointer, or nullopt when there
    // are no loads or that load is unset.
    const auto loaded = [&](auto load, auto raw) -> std::optional<Pair> {
        if (!loads || !(*loads.*load))
            return std::nullopt;
        return raw(*(*loads.*load));
    };
    switch (c) {
    case 'S': {
        // The left value is the side-slip zero and the right one the weigher's left zero; a
        // side-slip load moves only the left value.
        const Pair zero{scenario.zero.sideSlip, scenario.zero.weigh.left};
        begin(standingRun('S', zero,
                          loaded(&CalibrationLoads::sideSlip,
                                 [&](int mm) {
                                     return Pair{rawFor(mm, zero.left, scenario.scale.sideSlip,
                                                        plateMillimetrePer),
                                                 zero.right};
                                 }),
                          after),
              paced);
        return "";
    }
    case 'Z':
        begin(standingRun('B', scenario.zero.brake,
                          loaded(&CalibrationLoads::brake,
                                 [&](Pair force) { return brakeRaw(scenario, force); }),
                          after),
              paced);
        return "";
    case 'X':
        begin(standingRun('X', scenario.zero.weigh,
                          loaded(&CalibrationLoads::weigh,
                                 [&](Pair load) { return calibrationWeigherRaw(scenario, load); }),
                          after),
              paced);
        return "";
    case 'c':
        begin(sideSlipRun(scenario), paced);
        return "axle 1";
    case 'W': {
        stream_.reset();
        // Once the last axle is weighed it stays on the weigher: a program that enters the
        // weighing again has it weighed again.
        const int axle = std::min(weighedAxles_, static_cast<int>(scenario.axles.size()) - 1);
        weighedAxles_ = axle + 1;
        begin(weighRun(scenario, scenario.axles[axle], random_), paced);
        return "axle " + std::to_string(axle + 1);
    }
    default: {
        stream_.reset();
        // Both 'a' and 'b' land here: 'a' moves to the next axle, 'b' keeps the current one, and a
        // 'b' before any 'a' uses axle 1.
        const bool left = c == 'a';
        if (left)
            ++suspensionAxle_;
        const int axle = std::max(suspensionAxle_, 1);
        // No run starts when the axle is past the vehicle's last one or has no absorption; the old
        // stream is already reset, so the board then streams nothing.
        if (axle > static_cast<int>(scenario.axles.size()) || !scenario.axles[axle - 1].absorption)
            return "no suspension run for axle " + std::to_string(axle);
        begin(suspensionRun(scenario, scenario.axles[axle - 1], left),
              [] { return std::chrono::duration_cast<Clock::duration>(suspensionInterval); });
        return "axle " + std::to_string(axle) + (left ? " left" : " right");
    }
    }
}

} // namespace linesim
