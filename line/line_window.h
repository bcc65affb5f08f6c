#pragma once

#include "line/booked_test.h"
#include "line/session_state.h"
#include "platform/date_time.h"

#include <string>

namespace inspline {

// What the line and the other windows ask of the main window. The main window gives itself
// when it is built; nothing below it includes its header. Without one, nothing is shown, and
// a result that was not stored is raised as platform::Exception.
class LineWindow {
public:
    // The title screen shows again: a station or booking window was closed.
    virtual void showMainWindow() = 0;
    // The title screen comes back over the station windows: the test is over.
    virtual void bringMainWindowBack() = 0;
    // The booked test has run past its last position: its results are stored or kept.
    virtual void testEnded() = 0;
    // Where the test stands: the calibration views take positions of their own, and their zero
    // readings are the test's.
    virtual LineSession& session() = 0;
    // A test of plate at time is being booked: its rows are about to be set up.
    virtual void testBooked(const std::string& plate, const platform::DateTime& time) = 0;
    // The booked test runs from its first position on, with the sequencer's timer.
    virtual void startTest(BookedTest test) = 0;
    // Moves the test to the next position of its plan and runs that station's entry; past the
    // end of the test the title screen comes back.
    virtual void advanceStep() = 0;
    // Runs the entry of the current position again, so that its measurement starts over.
    virtual void reenterStep() = 0;
    // The brake window's hidden note for the technician.
    virtual void noteForTechnician(const std::string& text) = 0;
    // The hidden status line shows what the booking is copying into the test's history row.
    virtual void showBookingStatus(const std::string& text) = 0;
    // A station's result statement failed with message; the station has gone on without it.
    virtual void resultNotStored(const std::string& statement, const std::string& message) = 0;
    // Writes a command to the line controller board; nothing while its port is closed. A write
    // error reaches the caller.
    virtual void sendToBoard(const std::string& command) = 0;
    // True while the board's port is lost.
    virtual bool boardAway() const = 0;
    // The name of the board's port; empty when none is bound.
    virtual std::string boardPortName() const = 0;

protected:
    ~LineWindow() = default;
};

LineWindow& lineWindow();
// The main window while it lives; none (nullptr) when it is gone.
void setLineWindow(LineWindow* window);

} // namespace inspline
