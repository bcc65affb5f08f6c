// Arbitrary bytes from the line controller, split into arbitrary arrivals and interleaved with
// sequencer ticks, at any plan position or calibration view and with any settings: nothing
// may crash or reach undefined behaviour.

#include "calibration/cal_form.h"
#include "comm/background_comm_thread.h"
#include "comm/comm_port.h"
#include "comm/device_table.h"
#include "comm/line_controller.h"
#include "config/control_settings.h"
#include "config/registry_settings.h"
#include "core/line_forms.h"
#include "core/main_form.h"
#include "db/results_database.h"
#include "line/booked_test.h"
#include "line/session_state.h"
#include "platform/application.h"
#include "platform/headless/headless_services.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace inspline {

namespace {

// The board's end of COM3: a pseudo-terminal whose other side the program opens.
class Board {
public:
    Board() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
            std::abort();
        }
        char folder[] = "/tmp/controller_arrivals.XXXXXX";
        if (::mkdtemp(folder) == nullptr) {
            std::abort();
        }
        folder_ = folder;
        std::filesystem::create_symlink(::ptsname(master_), folder_ / "com3");
        ::setenv("INSPLINE_PORT_DIR", folder_.c_str(), 1);
    }
    ~Board() {
        std::filesystem::remove_all(folder_);
        ::close(master_);
    }
    const std::filesystem::path& folder() const { return folder_; }
    // Takes what the program wrote, so its writes never wait for room.
    void drain() {
        char buffer[4096];
        while (::read(master_, buffer, sizeof buffer) > 0) {
        }
    }

private:
    int master_ = -1;
    std::filesystem::path folder_;
};

struct Line {
    Line() {
        platform::installServices(&services);
        services.memoryRegistry.writeString("Dorvex", "MEGA128_1", "COM3");
        // The results journal and the reports go into the board's folder, the results into a
        // database file there: a database that stays open, as a line's does, rather than a
        // driver manager asked again and again for a source that is not there.
        services.memoryRegistry.writeString("Dorvex", "dir4inifile", board.folder().string());
        app = std::make_unique<platform::Application>("inspline");
        createLineForms(*app);
        controlSettings.database.connection =
            "Driver=SQLite3;Database=" + (board.folder() / "results.db").string();
        closeResultsDatabase();
        if (!deviceOpen(controllerDevice)) {
            std::abort();
        }
    }
    Board board;
    platform::HeadlessServices services;
    std::unique_ptr<platform::Application> app;
};

Line& line() {
    static Line* instance = new Line;
    return *instance;
}

void emptyConnection(TMainForm& main) {
    main.controller.empty();
    main.controller.reader()->rxPending.clear();
}

// The zero query at any of its steps: entered afresh and given its first replies, each
// request's arrival before its reply.
void startZeroQuery(FuzzedDataProvider& in) {
    static constexpr const char* replies[] = {"\n",          "S01230456\n", "\n",
                                              "B00200030\n", "\n",          "X01000200\n"};
    TMainForm& main = *MainForm;
    MainForm->lineSession.position = startPos;
    main.stations.at(startPos).enter();
    const std::size_t answered = in.ConsumeIntegralInRange<std::size_t>(0, std::size(replies));
    for (std::size_t i = 0; i < answered; ++i) {
        const std::string reply = replies[i];
        std::vector<std::uint8_t>& pending = main.controller.reader()->rxPending;
        pending.assign(reply.begin(), reply.end());
        line().services.sendMessage(main, deviceArrival, 0, devicePort[controllerDevice]);
    }
}

void applySettings(FuzzedDataProvider& in) {
    startZeroQuery(in);
    MainForm->lineSession.position = in.ConsumeIntegralInRange<std::int32_t>(bookedPos, noTestPos);
    // The station of the position from its entry on, or in the phase an earlier input left.
    if (in.ConsumeBool()) {
        MainForm->stations.at(MainForm->lineSession.position).enter();
    }
    for (std::uint8_t& planned : MainForm->bookedTest.plan) {
        planned = in.ConsumeBool() ? 1 : 0;
    }
    // Through the registry, as the program takes it: a heartbeat below 1 becomes the default.
    line().services.memoryRegistry.writeString("Dorvex", "heartbeat",
                                               std::to_string(in.ConsumeIntegral<std::int32_t>()));
    readRegistrySettings();
    MainForm->lineSession.ticks = in.ConsumeIntegral<std::uint32_t>();
    MainForm->lineSession.phaseStart = in.ConsumeIntegral<std::uint32_t>();
    for (std::int32_t* v :
         {&registrySettings.XScaleL, &registrySettings.XScaleR, &registrySettings.BScaleL,
          &registrySettings.BScaleR, &registrySettings.SScale, &registrySettings.roundn,
          &registrySettings.roundw, &MainForm->lineSession.zeros.sideSlip,
          &MainForm->lineSession.zeros.brakeLeft, &MainForm->lineSession.zeros.brakeRight,
          &MainForm->lineSession.zeros.weighLeft, &MainForm->lineSession.zeros.weighRight,
          &registrySettings.dedicWeigher}) {
        *v = in.ConsumeIntegral<std::int32_t>();
    }
    registrySettings.Polarity = in.ConsumeBool() ? -1 : 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Line& l = line();
    TMainForm& main = *MainForm;
    FuzzedDataProvider in(data, size);
    emptyConnection(main);
    applySettings(in);
    emptyConnection(main);

    while (in.remaining_bytes() > 0) {
        switch (in.ConsumeIntegralInRange<int>(0, 7)) {
        case 0:
            platform::HeadlessServices::fire(main.sequencerTimer,
                                             in.ConsumeIntegralInRange<int>(1, 300));
            break;
        case 1:
            MainForm->lineSession.position =
                in.ConsumeIntegralInRange<std::int32_t>(bookedPos, noTestPos);
            break;
        case 2:
            l.services.sendMessage(main, deviceArrival, 0, in.ConsumeIntegralInRange(-1, 100));
            break;
        case 3: {
            // A backlog around the limit at which the receive data are emptied.
            const std::size_t room = ctrlRxClearAbove - main.controller.received().size();
            const std::size_t fill =
                in.ConsumeIntegralInRange<std::size_t>(room < 16 ? 0 : room - 16, room + 16);
            main.controller.reader()->rxPending.assign(fill, in.ConsumeBool() ? '\n' : '7');
            l.services.sendMessage(main, deviceArrival, 0, devicePort[controllerDevice]);
            break;
        }
        default: {
            const std::string bytes = in.ConsumeRandomLengthString(64);
            std::vector<std::uint8_t>& pending = main.controller.reader()->rxPending;
            pending.insert(pending.end(), bytes.begin(), bytes.end());
            l.services.sendMessage(main, deviceArrival, 0, devicePort[controllerDevice]);
            break;
        }
        }
        l.board.drain();
    }
    l.services.drawnTexts.clear();
    return 0;
}

} // namespace inspline
