#pragma once

#include "platform/application.h"
#include "platform/headless/headless_services.h"
#include "tools/bench/vehicle_record.h"
#include "tools/linesim/board.h"
#include "tools/linesim/pseudo_terminal.h"
#include "tools/linesim/scenario.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace inspline {

// The headless backend with the operator's clock: the booking stamps its tests, as on a real
// line, with the time of day.
class WallClockServices : public platform::HeadlessServices {
public:
    platform::DateTime now() override { return Services::now(); }
};

struct LoadLineSettings {
    int line = 1;
    int vehicles = 50;
    // The settings folder (control.ini, the results journal), also the current directory. Its
    // scenarios/ hold each vehicle's scenario, PLATE.ini; the board's transcript of each
    // vehicle goes to transcripts/PLATE.txt.
    std::filesystem::path folder;
    // The results database may go away meanwhile: its notices, and bookings it refuses, are
    // expected.
    bool outageExpected = false;
};

// One inspection line, run headless on the line program's own windows and stations, with the
// line controller board of a linesim scenario on a pseudo-terminal as COM3. The line and the
// board share a virtual clock that moves 10 ms with each sequencer tick (and with the line's
// own pauses), so the scenario's timings hold without being waited for; the results database
// and the operator's clock are real.
class LoadLine {
public:
    explicit LoadLine(LoadLineSettings settings);
    ~LoadLine();
    LoadLine(const LoadLine&) = delete;
    LoadLine& operator=(const LoadLine&) = delete;

    // Books and inspects each vehicle in turn, then waits until the results journal is
    // written; throws platform::Exception with what went wrong.
    void run();
    const std::vector<VehicleRecord>& vehicles() const { return vehicles_; }
    // Bookings the database refused while it was away, and the boxes the operator saw.
    int refusedBookings() const { return refusedBookings_; }
    std::size_t boxes() const { return boxesSeen_; }
    // The boxes that should not have opened: any without an outage; with one, any but the
    // results notices while a test runs, and those of a result dropped. The operator presses OK and
    // the line goes on, as a real one would.
    const std::vector<std::string>& unexpectedBoxes() const { return unexpectedBoxes_; }

private:
    std::string plateOf(int vehicle) const;
    void inspect(int vehicle);
    bool book(const std::string& plate, const linesim::Scenario& scenario);
    void drive(const std::string& plate);
    void step();
    void deliverBoardLines();
    void passCommands();
    void tickResultsWhenDue();
    void takeBoxes();
    void waitForKeptResults();

    LoadLineSettings settings_;
    // The first vehicle's: the stands' zero readings and scale factors, which all share.
    linesim::Scenario stands_;
    WallClockServices services_;
    linesim::PseudoTerminal port_;
    std::unique_ptr<platform::Application> app_;
    std::unique_ptr<linesim::Board> board_;
    // The board's lines are read from its terminal's slave side, as the line's reader would.
    int boardLines_ = -1;
    linesim::Clock::time_point boardTime_ = linesim::Clock::now();
    std::uint64_t sleptMilliseconds_ = 0;
    std::chrono::steady_clock::time_point nextResultsTick_;
    std::vector<VehicleRecord> vehicles_;
    int refusedBookings_ = 0;
    std::size_t boxesSeen_ = 0;
    std::vector<std::string> unexpectedBoxes_;
    // A station's step never meets the database's absence: it keeps its results.
    bool driving_ = false;
};

} // namespace inspline
