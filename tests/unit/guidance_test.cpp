#include "comm/device_table.h"
#include "config/control_settings.h"
#include "core/line_forms.h"
#include "core/main_form.h"
#include "guidance/guidance_screen.h"
#include "line/session_state.h"
#include "platform/application.h"
#include "platform/forms/form.h"
#include "platform/forms/image.h"
#include "platform/headless/headless_services.h"
#include "pseudo_terminal.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace inspline {

using namespace platform;

namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes frameStart(8, 0x7F);
const Bytes frameHead{0x01, 0x55, 0xAA, 0x55, 0xAA};

class TwoLines : public Form {
public:
    TwoLines() : Form("lines", "TLines") {}
    Image upper{this, "screen1"};
    Image lower{this, "screen2"};
};

// The guidance of two images on the headless backend, with the default settings, the screen
// bound to port 3 and every write recorded.
class Guidance : public ::testing::Test {
protected:
    Guidance() {
        installServices(&services);
        setControlSettingsDefaults();
        devicePort.fill(unboundPort);
        portClosed.fill(1);
        devicePort[ledScreenDevice] = 3;
        portClosed[3] = 0;
        guideLine1.clear();
        guideLine2.clear();
        prepareGuidanceImages(lines.upper, lines.lower);
        lastGuidanceSendTick = 0;
    }
    ~Guidance() override {
        devicePort.fill(unboundPort);
        portClosed.fill(1);
        installServices(nullptr);
    }

    void timerAt(std::uint32_t tick) { guidanceFrameTimer(write, tick); }
    Bytes sendOne() {
        writes.clear();
        sendGuidanceFrame(write);
        EXPECT_EQ(writes.size(), 2u);
        EXPECT_EQ(writes.at(0), frameStart);
        return writes.at(1);
    }
    void light(Image& image, int x, int y, Color color = colors::white) {
        Bitmap picture = image.picture();
        picture.setPixel(x, y, color);
        image.setPicture(picture);
    }

    HeadlessServices services;
    TwoLines lines;
    std::vector<Bytes> writes;
    GuidanceWrite write = [this](const std::uint8_t* data, std::size_t size) {
        writes.emplace_back(data, data + size);
    };
};

// The frame of two all-dark 128 x 16 lines, with the default address.
Bytes darkFrame() {
    Bytes frame = frameHead;
    frame.resize(5 + 2 * 256, 0xFF);
    return frame;
}

TEST_F(Guidance, EmptyLinesSendAllDarkBitmaps) {
    showGuidance();
    EXPECT_EQ(sendOne(), darkFrame());
}

TEST_F(Guidance, OnlyTheLowByteOfTheAddressIsSent) {
    const struct {
        std::int32_t id;
        std::uint8_t sent;
    } cases[] = {{1, 0x01}, {257, 0x01}, {255, 0xFF}, {256, 0x00}, {-1, 0xFF}};
    for (const auto& c : cases) {
        controlSettings.ledScreen.address = c.id;
        EXPECT_EQ(sendOne().at(0), c.sent) << c.id;
    }
}

// Leftmost pixel in the most significant bit, rows of 16 bytes top row first, the lower line
// after the upper; a pixel is lit by any red at all.
TEST_F(Guidance, LitPixelsClearTheirBits) {
    light(lines.upper, 0, 0, 0x000001);
    light(lines.upper, 1, 0, colors::lime);
    light(lines.upper, 9, 1);
    light(lines.lower, 127, 15, colors::red);
    Bytes expected = darkFrame();
    expected[5] = 0x7F;
    expected[5 + 16 + 1] = 0xBF;
    expected[5 + 256 + 15 * 16 + 15] = 0xFE;
    EXPECT_EQ(sendOne(), expected);
}

// The headless stand-in lights one column per byte that is not a blank.
TEST_F(Guidance, BothLinesAreDrawnWhiteOnBlackInTheLedFont) {
    guideLine1 = "AB C";
    guideLine2 = "ABCDEFGHIJKLMNOPQ";
    controlSettings.ledScreen.fontName = "SimSun";
    controlSettings.charsets.text = charsets::gb2312;
    prepareGuidanceImages(lines.upper, lines.lower);
    showGuidance();

    ASSERT_EQ(services.drawnTexts.size(), 2u);
    for (const auto& call : services.drawnTexts) {
        EXPECT_EQ(call.x, 0);
        EXPECT_EQ(call.y, 0);
        EXPECT_EQ(call.font.name, "SimSun");
        EXPECT_EQ(call.font.height, 16);
        EXPECT_EQ(call.font.charset, charsets::gb2312);
        EXPECT_EQ(call.textColor, colors::white);
        EXPECT_EQ(call.background, colors::black);
    }
    EXPECT_EQ(services.drawnTexts[0].text, "AB C");
    EXPECT_EQ(services.drawnTexts[1].text, "ABCDEFGHIJKLMNOPQ");
    EXPECT_EQ(guidanceFramePending, 1);

    Bytes expected = darkFrame();
    for (int row = 0; row < 16; ++row) {
        expected[5 + row * 16] = 0x2F;
        expected[5 + 256 + row * 16] = 0x00;
        expected[5 + 256 + row * 16 + 1] = 0x00;
        expected[5 + 256 + row * 16 + 2] = 0x7F;
    }
    EXPECT_EQ(sendOne(), expected);
}

TEST_F(Guidance, FontHeightIsKeptWithinTenToSixteenPixels) {
    const struct {
        std::int32_t setting;
        std::int32_t drawn;
    } cases[] = {{24, 16}, {17, 16}, {16, 16}, {13, 13}, {10, 10}, {8, 10}, {-5, 10}};
    for (const auto& c : cases) {
        controlSettings.ledScreen.fontHeight = c.setting;
        prepareGuidanceImages(lines.upper, lines.lower);
        showGuidance();
        EXPECT_EQ(controlSettings.ledScreen.fontHeight, c.drawn) << c.setting;
        EXPECT_EQ(services.drawnTexts.back().font.height, c.drawn) << c.setting;
    }
}

// The frame is sized to the screen: width / 8 bytes a row, ledScreen.pixelHeight rows, the lower
// bitmap at 5 + height x width / 8. Nothing is read or written outside the pictures and the
// frame (the sanitizer build holds this).
TEST_F(Guidance, FrameFollowsTheGeometryOfTheScreen) {
    const struct {
        std::int32_t width;
        std::int32_t height;
        std::size_t frameSize;
    } cases[] = {
        {128, 16, 517},           // the usual screen
        {1024, 64, 5 + 2 * 8192}, // far beyond a 1024-byte buffer
        {12, 16, 5 + 2 * 24},     // rows of one whole byte; the rest of each bitmap stays 0
        {7, 16, 5 + 2 * 14},      // no whole byte in a row
        {0, 16, 5},
        {-8, -16, 5},
        {100000, 1, 5 + 2 * 512}, // taken as 4096 wide
    };
    for (const auto& c : cases) {
        controlSettings.ledScreen.pixelWidth = c.width;
        controlSettings.ledScreen.pixelHeight = c.height;
        guideLine1 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        prepareGuidanceImages(lines.upper, lines.lower);
        showGuidance();
        const Bytes frame = sendOne();
        ASSERT_EQ(frame.size(), c.frameSize) << c.width << " x " << c.height;
        if (c.width == 12) {
            const Bytes upperRows(16, 0x00);
            EXPECT_EQ(Bytes(frame.begin() + 5, frame.begin() + 21), upperRows);
            EXPECT_EQ(Bytes(frame.begin() + 21, frame.begin() + 29), Bytes(8, 0x00));
            EXPECT_EQ(Bytes(frame.begin() + 29, frame.begin() + 45), Bytes(16, 0xFF));
        }
    }
}

// A frame was just sent; two renderings follow 10 ms apart, and the timer's next events send
// the second one once, when its spacing allows.
TEST_F(Guidance, OnlyTheLastStateBetweenTwoFramesIsSent) {
    showGuidance();
    timerAt(100);
    ASSERT_EQ(writes.size(), 2u);
    writes.clear();

    guideLine1 = "A";
    showGuidance();
    timerAt(101);
    guideLine1 = "AB";
    showGuidance();
    timerAt(103);
    EXPECT_TRUE(writes.empty());
    EXPECT_EQ(guidanceFramePending, 1);

    timerAt(105);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[1].at(5), 0x3F);
    EXPECT_EQ(guidanceFramePending, 0);
    EXPECT_EQ(lastGuidanceSendTick, 105u);
    timerAt(110);
    EXPECT_EQ(writes.size(), 2u);
}

// Also across the wrap of the tick counter.
TEST_F(Guidance, FirstFrameGoesAtTheFirstTimerEventFiveTicksAfterThePreparation) {
    for (std::uint32_t start : {0u, 1000u, 0xFFFFFFFEu}) {
        writes.clear();
        prepareGuidanceImages(lines.upper, lines.lower);
        lastGuidanceSendTick = start;
        showGuidance();
        for (std::uint32_t k = 0; k < guidanceFrameSpacing; ++k) {
            timerAt(start + k);
        }
        EXPECT_TRUE(writes.empty()) << start;
        timerAt(start + guidanceFrameSpacing);
        EXPECT_EQ(writes.size(), 2u) << start;
    }
}

TEST_F(Guidance, NothingIsSentWhileTheScreenIsNotBound) {
    showGuidance();
    for (std::uint8_t& closed : portClosed) {
        closed = 1;
    }
    timerAt(50);
    devicePort[ledScreenDevice] = -1;
    timerAt(60);
    devicePort[ledScreenDevice] = 100;
    timerAt(70);
    EXPECT_TRUE(writes.empty());
    EXPECT_EQ(guidanceFramePending, 1);
}

// The frame is no longer pending when its write fails, so it is not sent again before the
// next rendering.
TEST_F(Guidance, AFailedWriteIsNotRetried) {
    showGuidance();
    int attempts = 0;
    write = [&](const std::uint8_t*, std::size_t) {
        ++attempts;
        throw std::runtime_error("write failed");
    };
    EXPECT_THROW(timerAt(5), std::runtime_error);
    timerAt(10);
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(guidanceFramePending, 0);
}

// The main window with the title lines UP and DOWN on a 64 x 8 screen, its LED screen on a
// pseudo-terminal when bound.
class MainWindowGuidance : public ::testing::Test {
protected:
    MainWindowGuidance() {
        installServices(&services);
        std::ofstream(settings.path() / "control.ini")
            << "[LEDScreen]\r\nsize=24\r\nwidth=64\r\nheight=8\r\n"
               "[prompt]\r\nmsg31=UP\r\nmsg32=DOWN\r\n";
        services.memoryRegistry.writeString("Dorvex", "dir4inifile", settings.path().string());
    }
    ~MainWindowGuidance() override {
        app.reset();
        installServices(nullptr);
    }
    void start() {
        app = std::make_unique<Application>("inspline");
        createLineForms(*app);
    }

    HeadlessServices services;
    TempDir settings;
    PortFolder ports;
    PseudoTerminal screen{ports, "com7"};
    std::unique_ptr<Application> app;
};

TEST_F(MainWindowGuidance, TitleLinesAreDrawnAtConstructionAndWaitForAPort) {
    start();
    ASSERT_EQ(services.drawnTexts.size(), 2u);
    EXPECT_EQ(services.drawnTexts[0].text, "UP");
    EXPECT_EQ(services.drawnTexts[1].text, "DOWN");
    EXPECT_EQ(services.drawnTexts[0].font.height, 16);
    for (const Image* image : {&MainForm->screen1, &MainForm->screen2}) {
        EXPECT_EQ(image->picture().width(), 64);
        EXPECT_EQ(image->picture().height(), 8);
    }
    EXPECT_EQ(MainForm->screen2.picture().pixel(3, 7), colors::white);
    EXPECT_EQ(MainForm->screen2.picture().pixel(4, 0), colors::black);
    EXPECT_EQ(guidanceFramePending, 1);
    EXPECT_EQ(lastGuidanceSendTick, MainForm->lineSession.ticks);

    HeadlessServices::fire(MainForm->sequencerTimer, 10);
    HeadlessServices::fire(MainForm->ledFrameTimer, 1);
    EXPECT_EQ(guidanceFramePending, 1);
}

TEST_F(MainWindowGuidance, FirstFrameReachesTheScreenFiveTicksAfterConstruction) {
    services.memoryRegistry.writeString("Dorvex", "LEDscr1", "COM7");
    start();
    ASSERT_TRUE(deviceOpen(ledScreenDevice));
    HeadlessServices::fire(MainForm->sequencerTimer, 4);
    HeadlessServices::fire(MainForm->ledFrameTimer, 1);
    EXPECT_EQ(guidanceFramePending, 1);
    HeadlessServices::fire(MainForm->sequencerTimer, 1);
    HeadlessServices::fire(MainForm->ledFrameTimer, 1);
    EXPECT_EQ(guidanceFramePending, 0);

    std::string expected(8, '\x7F');
    expected += "\x01\x55\xAA\x55\xAA";
    for (const char* line : {"\x3F", "\x0F"}) { // UP, DOWN: one lit column a byte
        for (int row = 0; row < 8; ++row) {
            expected += line;
            expected += std::string(7, '\xFF');
        }
    }
    EXPECT_EQ(screen.receive(expected.size()), expected);
}

} // namespace

} // namespace inspline
