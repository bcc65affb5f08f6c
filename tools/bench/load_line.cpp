#include "tools/bench/load_line.h"

#include "booking/book_form.h"
#include "comm/background_comm_thread.h"
#include "comm/device_table.h"
#include "config/control_settings.h"
#include "core/line_forms.h"
#include "core/main_form.h"
#include "db/results_database.h"
#include "line/booked_test.h"
#include "line/session_state.h"
#include "platform/exception.h"
#include "tools/linesim/registry_values.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <span>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace inspline {

namespace {

using namespace std::chrono_literals;

constexpr char enterKey = '\r';
// Far beyond a whole inspection of any shipped scenario: 10 minutes of the line's own time.
constexpr std::uint64_t vehicleTickLimit = 10 * 60 * 100;
// How long an outage may hold up a booking, or the kept results at the end.
constexpr auto outageLimit = 120s;
constexpr auto resultsTimerPeriod = 3s;
constexpr auto bookingRetryPause = 500ms;

// Everything that is waiting on a non-blocking descriptor.
std::string readWaiting(int fd, const std::string& what) {
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            throw platform::Exception("cannot read " + what + ": " + std::strerror(errno));
        } else {
            return bytes;
        }
    }
}

void touch(const std::filesystem::path& path) {
    if (!std::filesystem::exists(path) && !std::ofstream(path)) {
        throw platform::Exception("cannot create " + path.string());
    }
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return !prefix.empty() && text.rfind(prefix, 0) == 0;
}

} // namespace

LoadLine::LoadLine(LoadLineSettings settings)
    : settings_(std::move(settings)),
      stands_(linesim::loadScenario(settings_.folder / "scenarios" / (plateOf(1) + ".ini"))) {
    std::filesystem::current_path(settings_.folder);
    std::filesystem::create_directories(settings_.folder / "transcripts");
    // The program's COM3 is the link com3 of the port folder; the item lists of the booking
    // window live in the current directory.
    const std::filesystem::path ports = settings_.folder / "ports";
    std::filesystem::create_directories(ports);
    std::filesystem::remove(ports / "com3");
    std::filesystem::create_symlink(port_.slavePath(), ports / "com3");
    ::setenv("INSPLINE_PORT_DIR", ports.c_str(), 1);
    touch(modelListFile);
    touch(ownerListFile);

    platform::installServices(&services_);
    services_.memoryRegistry.writeString("Dorvex", "MEGA128_1", "COM3");
    for (const auto& [name, value] : linesim::registryValues(stands_)) {
        services_.memoryRegistry.writeString("Dorvex", name, value);
    }
    app_ = std::make_unique<platform::Application>("inspline");
    createLineForms(*app_);
    takeBoxes();
    if (!deviceOpen(controllerDevice)) {
        throw platform::Exception("the line controller's port COM3 did not open");
    }
    nextResultsTick_ = std::chrono::steady_clock::now() + resultsTimerPeriod;
}

LoadLine::~LoadLine() {
    board_.reset();
    if (boardLines_ >= 0) {
        ::close(boardLines_);
    }
    app_.reset();
    platform::installServices(nullptr);
}

void LoadLine::run() {
    for (int vehicle = 1; vehicle <= settings_.vehicles; ++vehicle) {
        inspect(vehicle);
    }
    waitForKeptResults();
}

std::string LoadLine::plateOf(int vehicle) const {
    char plate[16];
    std::snprintf(plate, sizeof plate, "L%02d-%04d", settings_.line, vehicle);
    return plate;
}

// Each vehicle gets a board of its own playing the vehicle's own scenario, with its transcript
// for the check of the stored rows. The transcript counts from the board's start, so the
// board's clock starts no earlier.
void LoadLine::inspect(int vehicle) {
    const std::string plate = plateOf(vehicle);
    const linesim::Scenario scenario =
        linesim::loadScenario(settings_.folder / "scenarios" / (plate + ".ini"));
    board_ = std::make_unique<linesim::Board>(
        linesim::BoardSettings{scenario, settings_.folder / "transcripts" / (plate + ".txt"), {}});
    boardTime_ = std::max(boardTime_, linesim::Clock::now());
    boardLines_ = ::open(board_->slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (boardLines_ < 0) {
        throw platform::Exception("cannot open " + board_->slavePath() + ": " +
                                  std::strerror(errno));
    }
    const auto giveUp = std::chrono::steady_clock::now() + outageLimit;
    while (!book(plate, scenario)) {
        if (!settings_.outageExpected) {
            throw platform::Exception(plate + ": the booking did not start the test");
        }
        if (std::chrono::steady_clock::now() > giveUp) {
            throw platform::Exception(plate + ": no booking within 120 s");
        }
        ++refusedBookings_;
        std::this_thread::sleep_for(bookingRetryPause);
        services_.pumpSynchronized();
        tickResultsWhenDue();
        takeBoxes();
    }
    drive(plate);
    board_.reset();
    ::close(boardLines_);
    boardLines_ = -1;
    std::cout << "vehicle " << plate << ' ' << vehicles_.back().testTime << std::endl;
}

// As the operator books on the title screen: the test button, the plate and Enter, which
// find the vehicle and its model, a first inspection with the items the scenario's stands
// play, and the start button. The vehicle's record starts with the booking's test time.
bool LoadLine::book(const std::string& plate, const linesim::Scenario& s) {
    const auto brakesOf = [&s](linesim::BrakeKind kind, std::size_t axle) {
        return std::any_of(s.brakes.begin(), s.brakes.end(), [&](const linesim::BrakeRun& b) {
            return b.kind == kind && b.axle == static_cast<int>(axle);
        });
    };
    const bool park = std::any_of(s.brakes.begin(), s.brakes.end(), [](const linesim::BrakeRun& b) {
        return b.kind == linesim::BrakeKind::park;
    });
    const bool suspension = std::any_of(s.axles.begin(), s.axles.end(), [](const linesim::Axle& a) {
        return a.absorption.has_value();
    });
    TbookForm& form = *bookForm;
    // Each an event of its own, as the operator's are.
    const auto operate = [this](const std::function<void()>& action) { app_->guard(action); };
    operate([] { MainForm->startButton.click(); });
    operate([&] { form.plateEdit.setText(plate); });
    operate([&] { form.plateEdit.keyPress(enterKey); });
    operate([&] { form.firstcheck.click(); });
    operate([&] {
        form.sideSlipBox.setChecked(!s.axles.empty() && s.axles.front().sideSlip.has_value());
    });
    for (std::size_t i = 0; i < form.serviceBrakeBoxes.size() && i < s.axles.size(); ++i) {
        operate([&] {
            form.serviceBrakeBoxes[i]->setChecked(brakesOf(linesim::BrakeKind::service, i + 1));
        });
        if (park) {
            operate([&] {
                form.parkAxleBoxes[i]->setChecked(brakesOf(linesim::BrakeKind::park, i + 1));
            });
        }
    }
    operate([&] { form.parkBrakeBox.setChecked(park); });
    // The box keeps the previous booking's tick.
    operate([&] { form.suspensionBox.setChecked(suspension); });
    operate([&] { form.btnStart.click(); });
    passCommands();
    takeBoxes();
    if (MainForm->lineSession.position == noTestPos) {
        return false;
    }
    vehicles_.push_back({plate, sqlDateTime(MainForm->bookedTest.testTime)});
    return true;
}

void LoadLine::drive(const std::string& plate) {
    driving_ = true;
    for (std::uint64_t ticks = 0; MainForm->lineSession.position != noTestPos; ++ticks) {
        if (ticks == vehicleTickLimit) {
            throw platform::Exception(plate +
                                      ": the test did not end within 10 minutes of the "
                                      "line's time, at position " +
                                      std::to_string(MainForm->lineSession.position));
        }
        step();
    }
    passCommands();
    driving_ = false;
}

// One period of the sequencer timer: the board's lines of the period reach the main window
// in one arrival, as the reader's 10 ms poll hands them over, then the timer fires, and what
// the line wrote reaches the board.
void LoadLine::step() {
    boardTime_ += std::chrono::milliseconds(MainForm->sequencerTimer.interval());
    board_->tick(boardTime_);
    deliverBoardLines();
    app_->guard([this] { platform::HeadlessServices::fire(MainForm->sequencerTimer, 1); });
    passCommands();
    services_.pumpSynchronized();
    tickResultsWhenDue();
    takeBoxes();
}

void LoadLine::deliverBoardLines() {
    const std::string lines = readWaiting(boardLines_, "the board's lines");
    if (lines.empty()) {
        return;
    }
    TBackgroundCommThread& reader = *MainForm->controller.reader();
    reader.rxPending.insert(reader.rxPending.end(), lines.begin(), lines.end());
    app_->guard([&] { services_.sendMessage(*MainForm, deviceArrival, 0, reader.portNumber()); });
}

// The line's own pauses (the headless sleep) pass on the board's clock too.
void LoadLine::passCommands() {
    boardTime_ += std::chrono::milliseconds(services_.virtualMilliseconds() - sleptMilliseconds_);
    sleptMilliseconds_ = services_.virtualMilliseconds();
    const std::string commands = readWaiting(port_.master(), "the line's commands");
    if (!commands.empty()) {
        board_->received(
            std::span(reinterpret_cast<const std::uint8_t*>(commands.data()), commands.size()),
            boardTime_);
    }
}

// The results timer runs on the wall clock, as the database's outages do.
void LoadLine::tickResultsWhenDue() {
    const auto now = std::chrono::steady_clock::now();
    if (now < nextResultsTick_) {
        return;
    }
    nextResultsTick_ = now + resultsTimerPeriod;
    app_->guard([this] { platform::HeadlessServices::fire(MainForm->resultsTimer, 1); });
}

// Every box is told, and noted when it should not have opened. A booking may fail while the
// database is away; a station's step may not.
void LoadLine::takeBoxes() {
    const auto& boxes = services_.messageBoxes;
    for (; boxesSeen_ < boxes.size(); ++boxesSeen_) {
        const auto& box = boxes[boxesSeen_];
        std::string shown = "box \"" + box.caption + "\": " + box.text;
        std::replace(shown.begin(), shown.end(), '\n', ' ');
        std::cerr << "line " << settings_.line << ": " << shown << std::endl;
        const bool dropped = startsWith(box.text, controlSettings.database.resultRefusedNotice) ||
                             startsWith(box.text, controlSettings.database.resultInDoubtNotice);
        const bool notice = box.caption == "results" && !dropped;
        if (!settings_.outageExpected || dropped || (driving_ && !notice)) {
            unexpectedBoxes_.push_back(
                (vehicles_.empty() ? std::string() : vehicles_.back().plate + ": ") + shown);
        }
    }
}

// The results kept while the database was away are written before the line ends: the
// journal is gone once they all are.
void LoadLine::waitForKeptResults() {
    const auto giveUp = std::chrono::steady_clock::now() + outageLimit;
    while (std::filesystem::exists(settings_.folder / "results.journal")) {
        if (std::chrono::steady_clock::now() > giveUp) {
            throw platform::Exception("results still kept 120 s after the last vehicle");
        }
        std::this_thread::sleep_for(100ms);
        services_.pumpSynchronized();
        tickResultsWhenDue();
        takeBoxes();
    }
}

} // namespace inspline
