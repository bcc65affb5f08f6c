#include "comm/background_comm_thread.h"
#include "comm/device_table.h"
#include "config/control_settings.h"
#include "core/line_forms.h"
#include "core/main_form.h"
#include "guidance/guidance_screen.h"
#include "line/session_state.h"
#include "platform/application.h"
#include "platform/headless/headless_services.h"
#include "pseudo_terminal.h"
#include "results_database_fixture.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace inspline {

using namespace platform;

namespace {

// The line headless with the board on a pseudo-terminal as COM3 and the LED screen on one as
// COM4; the port messages of the readers are served as they come.
class LostPorts : public ::testing::Test {
protected:
    LostPorts() {
        installServices(&services);
        services.memoryRegistry.writeString("Dorvex", "MEGA128_1", "COM3");
        services.memoryRegistry.writeString("Dorvex", "LEDscr1", "COM4");
        app = std::make_unique<Application>("inspline");
        createLineForms(*app);
        main = MainForm;
        useEmptyResultsDatabase(resultsFolder.path());
        services.messageBoxes.clear();
    }
    ~LostPorts() override {
        app.reset();
        installServices(nullptr);
    }

    bool serveUntil(int device, bool open) {
        return eventually([&] {
            services.pumpSynchronized();
            return deviceOpen(device) == open;
        });
    }
    // The boxes the notice timer shows, from now on.
    std::vector<HeadlessServices::MessageBoxCall> notices() {
        services.messageBoxes.clear();
        HeadlessServices::fire(main->resultsTimer, 1);
        return services.messageBoxes;
    }

    HeadlessServices services;
    TempDir resultsFolder;
    PortFolder folder;
    PseudoTerminal board{folder, "com3"};
    PseudoTerminal screen{folder, "com4"};
    std::unique_ptr<Application> app;
    TMainForm* main = nullptr;
};

TEST_F(LostPorts, TheOperatorIsToldOfEachLossAndReturnByDeviceAndPort) {
    const struct {
        const char* label;
        int device;
        PseudoTerminal* terminal;
        std::string lostPattern;
        std::string lost; // the notice's first line
        std::string back;
    } cases[] = {
        {"line controller", controllerDevice, &board, ControlSettings{}.ports.lostNotice,
         "The line controller on COM3 was lost; reconnecting...",
         "The line controller on COM3 is back."},
        {"LED screen, the text's own order", ledScreenDevice, &screen,
         "{port}: {device} ({device})", "COM4: LED screen (LED screen)",
         "The LED screen on COM4 is back."},
    };
    for (const auto& c : cases) {
        controlSettings.ports.lostNotice = c.lostPattern;
        c.terminal->unplug();
        ASSERT_TRUE(serveUntil(c.device, false)) << c.label;
        EXPECT_EQ(main->controller.away(), c.device == controllerDevice) << c.label;
        const auto lost = notices();
        ASSERT_EQ(lost.size(), 1u) << c.label;
        EXPECT_EQ(lost[0].text.substr(0, lost[0].text.find('\n')), c.lost) << c.label;
        EXPECT_NE(lost[0].text.find("\n\ncannot "), std::string::npos)
            << c.label << ": the port's error follows: " << lost[0].text;
        EXPECT_EQ(lost[0].caption, "ports");
        EXPECT_EQ(lost[0].style, mb::ok | mb::iconWarning);
        EXPECT_TRUE(notices().empty()) << c.label << ": one box per loss";

        c.terminal->plugBackIn();
        ASSERT_TRUE(serveUntil(c.device, true)) << c.label;
        EXPECT_FALSE(main->controller.away()) << c.label;
        const auto back = notices();
        ASSERT_EQ(back.size(), 1u) << c.label;
        EXPECT_EQ(back[0].text, c.back) << c.label;
        EXPECT_EQ(back[0].style, mb::ok | mb::iconInformation);
    }
}

// The frame timer keeps running while the screen is away: no frame goes out, no box comes;
// the screen gets the current lines once it is back.
TEST_F(LostPorts, TheScreensFramesWaitWithoutABoxAndResumeWhenItIsBack) {
    // Eight start bytes, the address and 55 AA 55 AA, two lines of 128 x 16 pixels.
    constexpr std::size_t frameSize = 8 + 5 + 2 * 128 * 16 / 8;
    const auto frameTick = [&] {
        HeadlessServices::fire(main->sequencerTimer, static_cast<int>(guidanceFrameSpacing));
        HeadlessServices::fire(main->ledFrameTimer, 1);
    };
    frameTick();
    ASSERT_EQ(screen.receive(frameSize).size(), frameSize) << "the title lines";
    screen.unplug();
    ASSERT_TRUE(serveUntil(ledScreenDevice, false));
    services.messageBoxes.clear();
    for (int frame = 0; frame < 20; ++frame) {
        guideLine1 = "frame " + std::to_string(frame);
        showGuidance();
        frameTick();
    }
    EXPECT_TRUE(services.messageBoxes.empty());
    EXPECT_EQ(guidanceFramePending, 1);

    screen.plugBackIn();
    ASSERT_TRUE(serveUntil(ledScreenDevice, true));
    frameTick();
    const std::string resumed = screen.receive(frameSize);
    EXPECT_EQ(resumed.size(), frameSize);
    EXPECT_EQ(resumed.substr(0, 8), std::string(8, '\x7F'));
    EXPECT_EQ(guidanceFramePending, 0);
    frameTick();
    EXPECT_EQ(screen.receive(1), "") << "the last lines once, nothing after them";
}

// While the board is away no station steps; when it is back the board is stopped and the
// station at the current position enters again.
TEST_F(LostPorts, StationsWaitForTheBoardAndEnterAgainWhenItIsBack) {
    MainForm->lineSession.position = endPos;
    MainForm->lineSession.phaseStart = MainForm->lineSession.ticks;
    board.unplug();
    ASSERT_TRUE(serveUntil(controllerDevice, false));
    HeadlessServices::fire(main->sequencerTimer, 500);
    EXPECT_EQ(MainForm->lineSession.position, endPos) << "the end of the test waits";
    guideLine2.clear();

    board.plugBackIn();
    ASSERT_TRUE(serveUntil(controllerDevice, true));
    EXPECT_EQ(board.receive(1), "I");
    EXPECT_EQ(guideLine2, controlSettings.guidance.text(Guidance::testFinished))
        << "its entry ran again";
    HeadlessServices::fire(main->sequencerTimer, 200);
    EXPECT_EQ(MainForm->lineSession.position, noTestPos);
}

} // namespace

} // namespace inspline
