#include "core/main_form.h"

#include "booking/book_form.h"
#include "calibration/cal_form.h"
#include "comm/controller_connection.h"
#include "comm/device_table.h"
#include "comm/line_controller.h"
#include "config/captions.h"
#include "config/control_settings.h"
#include "config/inspection_items.h"
#include "config/registry_settings.h"
#include "core/sequencer.h"
#include "db/result_writer.h"
#include "db/results_database.h"
#include "db/test_seal.h"
#include "guidance/guidance_screen.h"
#include "line/booked_test.h"
#include "line/plan_advance.h"
#include "line/session_state.h"
#include "platform/exception.h"
#include "platform/forms/bitmap.h"
#include "platform/services.h"
#include "station_windows/brake_form.h"
#include "stations/station_table.h"

#include <cmath>
#include <exception>

namespace inspline {

TMainForm* MainForm = nullptr;

namespace {

using platform::Bounds;
using platform::Font;

// Font sizes in the settings are points; the screen has 96 pixels per inch.
int pixelsOfPoints(int points) {
    return static_cast<int>(std::lround(points * 96.0 / 72.0));
}

} // namespace

TMainForm::TMainForm() : Form("MainForm", "TMainForm"), controller(stationEvents) {
    design();
    setLineWindow(this);
    // The create event runs while the window is built from its design, before the rest.
    FormCreate();
    // The receive data start empty. Start values of the device table and the line session:
    devicePort.fill(unboundPort);
    portClosed.fill(1);
    readSettingsFile();
    keepResults();
    if (keptResults->refusal().empty()) {
        cutOffTest = std::make_unique<CutOffTest>(journalFolder());
    }
    testReports = std::make_unique<TestReports>(settingsDir());
    // What the cut-off test stored is sealed as it stands; a test cut off in its booking
    // stored nothing.
    if (cutOffTest && cutOffTest->cutOffAtStart() &&
        cutOffTest->cutOffAtStart()->position != bookedPos) {
        sealResults(cutOffTest->cutOffAtStart()->plate, cutOffTest->cutOffAtStart()->time);
    }
    // Its report waits for the results timer, which writes it once the kept results are in.
    if (cutOffTest && cutOffTest->endedAtStart()) {
        testReports->testEnded(cutOffTest->endedAtStart()->plate, cutOffTest->endedAtStart()->time,
                               true);
    }
    bindDevices();
    readBookingRegistryValues();
    readInspectionList();
    prepareGuidanceImages();
    showTitleGuidance();
    applyButtonsAndCaptions();
}

// A reader still hands over what it reads until it has ended, so the readers end while the
// window and its receive data are whole.
TMainForm::~TMainForm() {
    // Closed in the middle of a booked test: the test ends with what it stored.
    if (cutOffTest && cutOffTest->underWay() && lineSession.position >= startPos &&
        lineSession.position <= endPos) {
        sealResults(bookedTest.plate, bookedTest.testTime);
    }
    if (cutOffTest) {
        cutOffTest->ended();
    }
    controller.endReader();
    ledReader.reset();
    keptResults.reset();
    closeResultsDatabase();
    setLineWindow(nullptr);
}

void TMainForm::design() {
    const Font windowFont{"Courier", 16, false, false, platform::charsets::gb2312};
    setFont(windowFont);
    setCaption("dorvex");
    setColor(platform::colors::teal);
    setAlphaBlend(true);
    setBounds({7, 147, 834, 640});
    setClientSize(826, 613);
    setWindowState(platform::WindowState::Maximized);

    // Laid out for a maximised window on a 1280 x 1024 screen; labels size to their text.
    titleLabel.setFont({"Microsoft Sans Serif", 97, true, false, platform::charsets::gb2312});
    titleLabel.setTransparent(true);
    titleLabel.setBounds({190, 90, 0, 0});
    titleLabel.setCaption("\xB6\xE0\xCE\xAC\xBF\xCB\xC6\xFB\xB3\xB5\xBC\xEC\xB2\xE2\xCF\xDF"
                          /* 多维克汽车检测线 */);

    makerLabel.setFont({"MS Sans Serif", 32, true, true, platform::charsets::defaultSet});
    makerLabel.setTransparent(true);
    makerLabel.setBounds({585, 230, 0, 0});
    makerLabel.setCaption("Dorvex");

    logoImage.setBounds({272, 320, 736, 178});
    logoImage.setStretch(true);
    logoImage.setTransparent(true);

    for (platform::Image* screen : {&screen1, &screen2}) {
        screen->setBounds({8, screen == &screen1 ? 8 : 28, 128, 16});
        screen->hide();
    }

    startButton.setFont(windowFont);
    startButton.setBounds({328, 800, 144, 49});
    startButton.setCaption("\xBC\xEC\xB2\xE2" /* 检测 */);
    calibrateButton.setFont(windowFont);
    calibrateButton.setBounds({568, 801, 144, 47});
    calibrateButton.setCaption("\xB1\xEA\xB6\xA8" /* 标定 */);
    exitButton.setFont(windowFont);
    exitButton.setBounds({808, 800, 144, 49});
    exitButton.setCaption("\xCD\xCB\xB3\xF6" /* 退出 */);

    bookingStatusLabel.setBounds({8, 48, 0, 0});
    bookingStatusLabel.hide();

    sequencerTimer.setInterval(10);
    ledFrameTimer.setInterval(50);
    resultsTimer.setInterval(3000);

    onActivate = [this] { FormActivate(); };
    onPaint = [this](platform::Canvas& canvas) { FormPaint(canvas); };
    startButton.onClick = [this] { Button1Click(); };
    calibrateButton.onClick = [this] { Button2Click(); };
    exitButton.onClick = [this] { Button3Click(); };
    sequencerTimer.onTimer = [this] { Timer1Timer(); };
    ledFrameTimer.onTimer = [this] { Timer2Timer(); };
    // The test a stopped program cut off is told first: the kept results' boxes that follow
    // concern it.
    resultsTimer.onTimer = [this] {
        if (cutOffTest) {
            cutOffTest->tick();
        }
        if (keptResults) {
            keptResults->tick();
        }
        notStoredNotices.show();
        testReports->tick(resultsKept());
        lostPorts.tick();
    };
    onUserMessage = [this](unsigned message, std::uintptr_t, std::intptr_t lParam) {
        if (message == deviceArrival) {
            onDeviceArrival(lParam);
        } else if (message == deviceLost) {
            lostPorts.lost(lParam);
        } else if (message == deviceBack) {
            lostPorts.back(lParam);
        }
    };
}

void TMainForm::FormCreate() {
    readRegistrySettings();
}

// control.ini with its captions; every key it lacks takes its built-in default.
void TMainForm::readSettingsFile() {
    readControlSettings(*platform::services().openSettingsFile(controlSettingsPath()));
}

void TMainForm::keepResults() {
    keptResults = std::make_unique<inspline::KeptResults>(inspline::journalFolder());
}

bool TMainForm::resultsKept() const {
    return keptResults && keptResults->keeping();
}

// Each reader's notices reach this window as its messages, handled as they come.
void TMainForm::bindDevices() {
    const ReaderNotice notice = [this](unsigned message, std::int32_t port) {
        platform::services().sendMessage(*this, message, 0, port);
    };
    controller.attach(
        bindDevice(controllerDevice, "MEGA128_1", controlSettings.controller.portSettings, notice));
    ledReader =
        bindDevice(ledScreenDevice, "LEDscr1", controlSettings.ledScreen.portSettings, notice);
    lostPorts.openedAtStart();
}

void TMainForm::readBookingRegistryValues() {
    readConstructionRegistrySettings();
}

void TMainForm::readInspectionList() {
    readInspectionItems(*platform::services().openSettingsFile(inspectionListPath()));
}

void TMainForm::prepareGuidanceImages() {
    inspline::prepareGuidanceImages(screen1, screen2);
    lastGuidanceSendTick = lineSession.ticks;
}

void TMainForm::showTitleGuidance() {
    guideLine1 = controlSettings.guidance.text(Guidance::welcome);
    guideLine2 = controlSettings.guidance.text(Guidance::lineTitle);
    showGuidance();
}

void TMainForm::applyButtonsAndCaptions() {
    for (platform::Button* button : {&startButton, &calibrateButton, &exitButton}) {
        button->setFontName(controlSettings.buttons.fontName);
        button->setFontHeight(pixelsOfPoints(controlSettings.buttons.fontSize));
    }
    startButton.setCaption(captions.k_start);
    calibrateButton.setCaption(captions.k_calibration);
    exitButton.setCaption(captions.k_exit);
    titleLabel.setCaption(captions.big_caption);
}

void TMainForm::applyTitle() {
    titleLabel.setFontCharset(controlSettings.charsets.text);
    titleLabel.setCaption(captions.big_caption);
}

void TMainForm::sizeLineImages() {
    for (platform::Image* screen : {&screen1, &screen2}) {
        screen->setWidth(controlSettings.ledScreen.pixelWidth);
        screen->setHeight(controlSettings.ledScreen.pixelHeight);
    }
}

void TMainForm::FormActivate() {
    applyTitle();
}

// A picture that cannot be read is reported once, by the first paint, whose texts and images
// are still applied; from then on the window keeps its plain colour, so the box does not come
// back with every repaint and keep the title screen from taking a click.
void TMainForm::FormPaint(platform::Canvas& canvas) {
    std::exception_ptr backgroundError;
    if (!backgroundFailed) {
        try {
            const platform::Bitmap background = platform::Bitmap::loadFromFile("background2.bmp");
            canvas.fillTiled(background, Bounds{0, 0, clientWidth(), clientHeight()});
        } catch (const platform::Exception&) {
            backgroundFailed = true;
            backgroundError = std::current_exception();
        }
    }
    applyButtonsAndCaptions();
    applyTitle();
    sizeLineImages();
    if (backgroundError) {
        std::rethrow_exception(backgroundError);
    }
}

// A test whose results could be lost does not start.
void TMainForm::Button1Click() {
    if (!keptResults->refusal().empty()) {
        platform::services().messageBox(keptResults->refusal(), "results",
                                        platform::mb::ok | platform::mb::iconWarning);
        return;
    }
    controller.send("I");
    controller.empty();
    bookForm->openForBooking();
}

void TMainForm::Button2Click() {
    calform->openForCalibration();
    controller.empty();
    guideLine1 = controlSettings.guidance.text(Guidance::calibration);
    guideLine2 = std::string(16, ' ');
}

void TMainForm::Button3Click() {
    close();
}

void TMainForm::Timer1Timer() {
    sequencerTick(lineSession, silentBoard, stations.at(lineSession.position), controller);
}

// Paces the frames of the LED guidance screen; they go out through its reader, which exists
// while the screen's port is open.
void TMainForm::Timer2Timer() {
    guidanceFrameTimer(
        [this](const std::uint8_t* data, std::size_t size) {
            ledReader->sendBytes(data, static_cast<std::uint32_t>(size));
        },
        lineSession.ticks);
}

void TMainForm::onDeviceArrival(std::intptr_t port) {
    if (lineSession.position == noTestPos) {
        return;
    }
    if (port < 0 || static_cast<std::size_t>(port) >= portDevice.size() ||
        portDevice[static_cast<std::size_t>(port)] != controllerDevice) {
        return;
    }
    silentBoard.heard();
    controller.arrival();
}

void TMainForm::showMainWindow() {
    show();
}

void TMainForm::bringMainWindowBack() {
    show();
    bringToFront();
}

void TMainForm::testEnded() {
    if (cutOffTest) {
        cutOffTest->ended();
    }
    // Before the report, which shows the seal.
    sealResults(bookedTest.plate, bookedTest.testTime);
    testReports->testEnded(bookedTest.plate, bookedTest.testTime, resultsKept());
}

void TMainForm::sealResults(const std::string& plate, const platform::DateTime& time) {
    try {
        sealTestResults(controlSettings.database.line, TestRowKey{plate, time});
    } catch (const platform::Exception& e) {
        resultNotStored(sealRequestText({controlSettings.database.line, plate, sqlDateTime(time)}),
                        e.message());
    }
}

void TMainForm::testBooked(const std::string& plate, const platform::DateTime& time) {
    if (cutOffTest) {
        cutOffTest->booked(plate, time);
    }
}

void TMainForm::startTest(BookedTest test) {
    testBooked(test.plate, test.testTime);
    bookedTest = std::move(test);
    lineSession.position = bookedPos;
    lineSession.ticks = 0;
    silentBoard.testStarted();
    sequencerTimer.setEnabled(true);
    advanceStep();
}

void TMainForm::advanceStep() {
    const bool inTest = lineSession.position <= endPos;
    lineSession.position = nextPosition(bookedTest.plan, lineSession.position);
    if (lineSession.position > endPos) {
        if (inTest) {
            testEnded();
        }
        bringMainWindowBack();
        return;
    }
    if (cutOffTest) {
        cutOffTest->at(lineSession.position);
    }
    reenterStep();
}

void TMainForm::reenterStep() {
    stations.at(lineSession.position).enter();
}

void TMainForm::noteForTechnician(const std::string& text) {
    bform->noteLabel.setCaption(text);
}

void TMainForm::resultNotStored(const std::string& statement, const std::string& message) {
    notStoredNotices.add(controlSettings.database.resultNotStoredNotice + "\n" + statement +
                         "\n\n" + message);
}

void TMainForm::sendToBoard(const std::string& command) {
    controller.send(command);
}

bool TMainForm::boardAway() const {
    return controller.away();
}

std::string TMainForm::boardPortName() const {
    return controller.portName();
}

void TMainForm::showBookingStatus(const std::string& text) {
    bookingStatusLabel.show();
    bookingStatusLabel.setCaption(text);
}

} // namespace inspline
