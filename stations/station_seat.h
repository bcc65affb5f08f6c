#pragma once

#include "db/db_row.h"
#include "db/station_results.h"
#include "line/booked_test.h"
#include "line/zero_readings.h"
#include "stations/station_views.h"

#include <cstdint>
#include <optional>
#include <string>

namespace inspline {

// Everything a station may ask of the line: the test and where it stands, the sequencer's
// clock, the plan, the line controller board, the LED guidance screen, the results and the
// station windows. The line gives one to every station it builds; nothing else of the line is
// in a station's reach.
class StationSeat {
public:
    // The booked test; its loads fill as the test weighs.
    virtual BookedTest& test() = 0;
    virtual std::int32_t position() const = 0;
    // What the test start's zero query read of each channel.
    virtual ZeroReadings& zeroReadings() = 0;

    // Sequencer ticks: now, and since the current phase began.
    virtual std::uint32_t now() const = 0;
    virtual std::uint32_t phaseElapsed() const = 0;
    virtual void restartPhase() = 0;

    // Moves the test to the next position of its plan, and runs that station's entry.
    virtual void advance() = 0;
    // Runs the entry of the current position again: its measurement starts over.
    virtual void reenter() = 0;

    // Writes a command to the board; nothing while its port is closed.
    virtual void send(const std::string& command) = 0;
    // Drops what the board has sent so far.
    virtual void discardReceived() = 0;
    // What the board has sent so far is not for this station: the next line is read after it.
    virtual void skipReceived() = 0;
    // Waits, so that the board can take the next command.
    virtual void pause(unsigned milliseconds) = 0;

    // The two lines of the LED guidance screen; a change shows at showGuidance().
    virtual void setGuideLine1(const std::string& text) = 0;
    virtual void setGuideLine2(const std::string& text) = 0;
    virtual const std::string& guideLine2() const = 0;
    virtual void showGuidance() = 0;

    // Stores a result in the test's rows. A result that cannot be stored is told to the
    // operator; the station goes on as if it were stored.
    virtual void store(const SideSlipResult& result) = 0;
    virtual void store(const WeighingResult& result) = 0;
    virtual void store(const SuspensionResult& result) = 0;
    virtual void store(const ServiceBrakeResult& result) = 0;
    virtual void store(const ParkBrakeResult& result) = 0;
    // The vehicle's row as stored so far, for the verdicts over the whole vehicle; none when
    // it cannot be read.
    virtual std::optional<DbRow> storedVehicleRow() = 0;

    virtual SideSlipView& sideSlipView() = 0;
    virtual BrakeView& brakeView() = 0;
    virtual SuspensionView& suspensionView() = 0;
    virtual CalibrationView& calibrationView() = 0;

protected:
    ~StationSeat() = default;
};

} // namespace inspline
