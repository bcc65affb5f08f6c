#pragma once

#include "comm/background_comm_thread.h"
#include "comm/controller_connection.h"
#include "core/cut_off_test.h"
#include "core/kept_results.h"
#include "core/line_seat.h"
#include "core/lost_ports.h"
#include "core/silent_board.h"
#include "core/station_events.h"
#include "core/test_reports.h"
#include "line/line_window.h"
#include "platform/forms/form.h"
#include "platform/forms/image.h"
#include "platform/forms/timer.h"
#include "stations/station_table.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace inspline {

// The main window: the title screen with its test, calibrate and exit buttons. It owns the
// line controller's connection, the LED screen's reader and the two hidden images the LED
// guidance lines are drawn into; closing it ends the program.
class TMainForm : public platform::Form, public LineWindow {
public:
    TMainForm();
    // Ends the readers, the line controller's first. A test under way is abandoned.
    ~TMainForm() override;

    platform::Label titleLabel{this, "Label1"};
    platform::Label makerLabel{this, "Label2"};
    platform::Image logoImage{this, "Image1"};
    platform::Image screen1{this, "screen1"};
    platform::Image screen2{this, "screen2"};
    platform::Button startButton{this, "Button1"};
    platform::Button calibrateButton{this, "Button2"};
    platform::Button exitButton{this, "Button3"};
    platform::Timer sequencerTimer{*this, "Timer1"};
    platform::Timer ledFrameTimer{*this, "Timer2"};
    // Writes the results kept while the database was away, and tells the operator; shows the
    // notices of lost ports.
    platform::Timer resultsTimer{*this, "resultsTimer"};
    // Hidden status line: what the booking is copying into the test's history row.
    platform::Label bookingStatusLabel{this, "Label5"};

    // Where the test stands, and the test the booking handed over.
    LineSession lineSession;
    BookedTest bookedTest;
    // The stations, which reach the line through their seat, and the handler that gives them
    // the line controller's lines.
    LineSeat stationSeat{*this, lineSession, bookedTest, controller};
    StationTable stations{stationSeat};
    StationEvents stationEvents{stations, lineSession, controller};
    // The line controller (device 8): its reader and receive data.
    ControllerConnection controller;
    // The reader of the LED screen (device 12), set when its port opened at the start; it is
    // the screen's write path, and keeps its port while it is lost.
    std::unique_ptr<TBackgroundCommThread> ledReader;
    // The two readers' lost ports, until they are back.
    LostPorts lostPorts{controller, ledReader};
    // The board that sends nothing while a station waits for its readings.
    SilentBoard silentBoard{lostPorts, lineSession, controller};
    // The stations' results, through a journal in the settings folder; none when that journal
    // could not be read, which was reported, and the results then go straight to the database.
    std::unique_ptr<inspline::KeptResults> keptResults;
    // The reports of the tests that end, in the reports folder; those that wait are kept in the
    // settings folder.
    std::unique_ptr<TestReports> testReports;
    // The test under way, kept beside the results journal, and the one a stopped program cut
    // off; none without a journal of this program's own, which starts no tests.
    std::unique_ptr<CutOffTest> cutOffTest;

    void FormCreate();
    void FormActivate();
    void FormPaint(platform::Canvas& canvas);
    void Button1Click(); // startButton
    void Button2Click(); // calibrateButton
    void Button3Click(); // exitButton
    void Timer1Timer();  // sequencerTimer
    void Timer2Timer();  // ledFrameTimer
    // Message deviceArrival: a reader has bytes from port. The line controller's are handed to
    // its connection, unless no test runs (they then wait in the reader).
    void onDeviceArrival(std::intptr_t port);

    void showMainWindow() override;
    void bringMainWindowBack() override;
    void testEnded() override;
    LineSession& session() override { return lineSession; }
    void testBooked(const std::string& plate, const platform::DateTime& time) override;
    void startTest(BookedTest test) override;
    void advanceStep() override;
    void reenterStep() override;
    void noteForTechnician(const std::string& text) override;
    void showBookingStatus(const std::string& text) override;
    void resultNotStored(const std::string& statement, const std::string& message) override;
    void sendToBoard(const std::string& command) override;
    bool boardAway() const override;
    std::string boardPortName() const override;

private:
    void design();
    void readSettingsFile();
    void keepResults();
    bool resultsKept() const;
    // Seals what the test of plate at time stored, through the results' writer; a failure is
    // told as a result not stored.
    void sealResults(const std::string& plate, const platform::DateTime& time);
    void bindDevices();
    void readBookingRegistryValues();
    void readInspectionList();
    void prepareGuidanceImages();
    void showTitleGuidance();
    void applyButtonsAndCaptions();
    void applyTitle();
    void sizeLineImages();

    // Results the stations could not store, told from the results timer.
    OperatorNotices notStoredNotices{"results"};
    // Set once "background2.bmp" could not be read and that was reported.
    bool backgroundFailed = false;
};

extern TMainForm* MainForm;

} // namespace inspline
