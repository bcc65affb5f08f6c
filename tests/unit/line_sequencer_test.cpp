#include "calibration/cal_form.h"
#include "comm/background_comm_thread.h"
#include "comm/comm_port.h"
#include "comm/device_table.h"
#include "comm/line_controller.h"
#include "config/control_settings.h"
#include "config/registry_settings.h"
#include "core/line_forms.h"
#include "core/main_form.h"
#include "headless_line.h"
#include "line/booked_test.h"
#include "line/plan_advance.h"
#include "line/session_state.h"
#include "platform/headless/headless_services.h"
#include "station_windows/brake_form.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace inspline {

using namespace platform;

namespace {

constexpr std::intptr_t boardPort = HeadlessLine::boardPort;

// Installs the headless services for the fixture's lifetime and removes them on destruction.
struct WithServices {
    WithServices() { installServices(&services); }
    ~WithServices() { installServices(nullptr); }
    HeadlessServices services;
};

// Bases are built in the order they are listed, so WithServices has installed its services before
// HeadlessLine receives them. They are destroyed in reverse order, so the line is gone before the
// services are removed.
class Line : public ::testing::Test, protected WithServices, protected HeadlessLine {
protected:
    Line() : HeadlessLine(services) {}
};

TEST_F(Line, TheBoardIsBoundAndItsArrivalsReachTheHandler) {
    ASSERT_TRUE(deviceOpen(controllerDevice));
    EXPECT_EQ(devicePort[controllerDevice], boardPort);
}

TEST_F(Line, ZeroQueryTakesEachReplyFromTheLastLineOfAnArrival) {
    // With an empty plan, advancing from the booking enters the start position, which sends 6 and
    // then S with a 100 ms virtual pause between them.
    book({});
    advanceStep();
    EXPECT_EQ(MainForm->lineSession.position, startPos);
    EXPECT_EQ(commands(2), "6S");
    EXPECT_EQ(services.virtualMilliseconds(), 100u) << "the pause between 6 and S";

    // Each reply is checked step by step on the station alone; here the line carries them.
    const struct {
        std::string arrival;
        std::string sent;
    } steps[] = {
        {"S00000000\n", "S"}, // the reply to the entry's S asks once more
        {"X00070008\n", ""},  // an X line while waiting for S
        {"S0123045x\n", ""},  // seven digits
        {"S0001", ""},        // no complete line
        {"0002\nxxS01230456\n", ""},
        {"B00", "Z"},     // the next request goes out on any arrival
        {"200030\n", ""}, // completed by the next arrival
        {"noise\n", "X"},
        {"X01000200\nS00000000\n", ""}, // only the last line of an arrival counts
        {"X01000200\n", ""},
    };
    for (const auto& s : steps) {
        // Only the last complete line of an arrival counts. An all-zero S reply is asked again,
        // and bytes without a line feed wait for the next arrival. B00 followed by 200030
        // completes a B line, giving brake zeros 20 and 30. The X line gives weigher zeros 100 and
        // 200.
        arrive(s.arrival);
        if (!s.sent.empty()) {
            EXPECT_EQ(commands(s.sent.size()), s.sent) << s.arrival;
        }
        EXPECT_EQ(MainForm->lineSession.position, startPos);
    }
    EXPECT_EQ(MainForm->lineSession.zeros.sideSlip, 123);
    EXPECT_EQ(MainForm->lineSession.zeros.brakeLeft, 20);
    EXPECT_EQ(MainForm->lineSession.zeros.brakeRight, 30);
    EXPECT_EQ(MainForm->lineSession.zeros.weighLeft, 100);
    EXPECT_EQ(MainForm->lineSession.zeros.weighRight, 200);

    arrive("S09990999\n");
    EXPECT_EQ(commands(1), "I");
    EXPECT_EQ(services.virtualMilliseconds(), 200u);
    EXPECT_TRUE(main->controller.received().empty());
    EXPECT_EQ(main->controller.parsePos(), 0u);
    EXPECT_EQ(MainForm->lineSession.position, endPos) << "nothing else planned";
    EXPECT_EQ(MainForm->lineSession.zeros.sideSlip, 123) << "the query is over";
    EXPECT_EQ(commands(1), "") << "nothing more was sent";
}

TEST_F(Line, ArrivalsAreTakenOnlyWhileATestOrViewRuns) {
    const struct {
        const char* label;
        std::int32_t pos;
        std::intptr_t port;
        bool taken;  // moved from the reader to the receive data
        bool parsed; // the parse position moved past the line
    } cases[] = {
        {"no test", noTestPos, boardPort, false, false},
        {"booked, not advanced", bookedPos, boardPort, true, false},
        {"LED screen's port", brakeViewPos, 5, false, false},
        {"port out of range", brakeViewPos, 1000, false, false},
        {"brake view", brakeViewPos, boardPort, true, true},
    };
    // Port 5 is bound to the LED screen, so board lines arriving there are not taken.
    portDevice[5] = ledScreenDevice;
    for (const auto& c : cases) {
        main->controller.empty();
        main->controller.reader()->rxPending.clear();
        MainForm->lineSession.position = c.pos;
        arrive("Z00100020\n", c.port);
        EXPECT_EQ(rxText(), c.taken ? "Z00100020\n" : "") << c.label;
        EXPECT_EQ(main->controller.reader()->rxPending.empty(), c.taken) << c.label;
        // In the brake view the 10-byte line is parsed, so the position moves to 10. A booking
        // that has not advanced takes the bytes but leaves them unparsed.
        EXPECT_EQ(main->controller.parsePos(), c.parsed ? 10u : 0u) << c.label;
        EXPECT_FALSE(main->controller.busy()) << c.label;
    }
}

TEST_F(Line, AnArrivalAboveTheLimitEmptiesTheDataUnparsed) {
    MainForm->lineSession.position = brakeViewPos;
    // 72 below the limit plus a 100-byte arrival passes it by 28, so everything is dropped
    // unparsed and the edit keeps its text.
    unread(std::string(ctrlRxClearAbove - 72, 'a'));
    calform->brakeLeftRawEdit.setText("before");
    arrive(std::string(90, 'b') + "Z00100020\n");
    EXPECT_TRUE(main->controller.received().empty());
    EXPECT_EQ(main->controller.parsePos(), 0u);
    EXPECT_EQ(calform->brakeLeftRawEdit.text(), "before");

    // 10 below the limit plus 10 bytes is exactly the limit: the data is kept, and the Z line's
    // first number, 10, reaches the edit.
    unread(std::string(ctrlRxClearAbove - 10, 'a'));
    arrive("Z00100020\n");
    EXPECT_EQ(main->controller.received().size(), ctrlRxClearAbove) << "exactly at the limit: kept";
    EXPECT_EQ(calform->brakeLeftRawEdit.text(), "10") << "and parsed";
}

// The command's failure is the port's loss, which the reader reports; the station's step
// goes on.
TEST_F(Line, AFailedCommandRaisesNothingAndLeavesTheHandlerOpenForLaterArrivals) {
    book({});
    advanceStep();
    EXPECT_EQ(commands(2), "6S");
    // After hang-up the S asked again cannot be sent. The handler must not stay busy, so the next
    // reply is still taken.
    board.hangUp();
    EXPECT_NO_THROW(arrive("S00000000\n"));
    EXPECT_FALSE(main->controller.busy());
    arrive("S01230456\n");
    EXPECT_EQ(MainForm->lineSession.zeros.sideSlip, 123) << "the reply asked once more is taken";
}

TEST_F(Line, TheStationLoopKeepsThePositionItStartedWith) {
    book({sideSlipPos});
    MainForm->lineSession.position = startPos;
    main->controller.empty();
    const std::string two = "S00010002\nS00030004\n";
    unread(two);
    std::vector<std::int32_t> seenAt;
    // advanceStep inside the loop moves the position to the side-slip station, yet the second line
    // still reaches the loop's handler. The parse position ends past both 10-byte lines.
    main->controller.forEachLine([&](const ControllerLine& line) {
        seenAt.push_back(MainForm->lineSession.position);
        if (line.firstNumber() == 1) {
            advanceStep();
        }
        return true;
    });
    EXPECT_EQ(seenAt, (std::vector<std::int32_t>{startPos, sideSlipPos}))
        << "both lines reach the handler the loop started with";
    EXPECT_EQ(main->controller.parsePos(), two.size());
}

TEST_F(Line, IdleCycleBlanksTheScreenSeventeenToTwentySecondsAfterStart) {
    for (std::uint32_t hb : {100u, 7u}) {
        registrySettings.heartbeat = hb;
        MainForm->lineSession.ticks = 0;
        MainForm->lineSession.phaseStart = 0;
        guideLine1 = "upper";
        guideLine2 = "lower";
        const struct {
            std::uint32_t seconds;
            std::string sent, line1, line2;
        } steps[] = {{17, "I", "  ", "lower"},
                     {18, "5", "  ", "  "},
                     {19, "I", "  ", "  "},
                     {20, "5", "  ", "  "}};
        for (const auto& s : steps) {
            // Brings the tick count to one tick before the second's mark, so the next single tick
            // lands on it. For example, 17 s at hb 7 first takes 118 ticks.
            tick(static_cast<int>(s.seconds * hb - MainForm->lineSession.ticks - 1));
            if (s.seconds == 17) {
                EXPECT_EQ(guideLine1, "upper") << "one tick early";
            }
            guideLine1 = s.seconds == 19 ? "again" : guideLine1;
            tick();
            EXPECT_EQ(commands(1), s.sent) << s.seconds << " s, hb " << hb;
            EXPECT_EQ(guideLine1, s.line1) << s.seconds << " s, hb " << hb;
            EXPECT_EQ(guideLine2, s.line2) << s.seconds << " s, hb " << hb;
        }
    }
    tick(3000);
    EXPECT_EQ(commands(1), "") << "nothing after 20 s";
}

TEST_F(Line, EndOfTestAdvancesOnTheFirstTickPastOneSecond) {
    for (std::uint32_t start :
         {0u, UINT32_MAX - 50}) { // the second one wraps MainForm->lineSession.ticks
        controlSettings.guidance.text(Guidance::testFinished) = "Thank you";
        MainForm->bookedTest.plate = "AB123";
        book({});
        MainForm->lineSession.ticks = start;
        MainForm->lineSession.position = bookedPos + 1; // the zero query is done
        main->hide();
        advanceStep();
        ASSERT_EQ(MainForm->lineSession.position, endPos);
        EXPECT_EQ(MainForm->lineSession.phaseStart, start);
        EXPECT_EQ(guideLine1, "AB123");
        EXPECT_EQ(guideLine2, "Thank you");
        // The finished text reaches the brake window's prompt as well.
        EXPECT_EQ(bform->promptLabel.caption(), "Thank you");

        bform->promptLabel.setCaption("");
        guideLine2 = "shown on the brake window";
        tick(static_cast<int>(registrySettings.heartbeat));
        // The end holds while at most hb ticks have passed since phaseStart, and it gives way on
        // tick hb + 1.
        EXPECT_EQ(MainForm->lineSession.position, endPos) << "e = hb";
        tick();
        EXPECT_EQ(MainForm->lineSession.position, noTestPos) << "e = hb + 1";
        EXPECT_EQ(MainForm->lineSession.ticks, start + registrySettings.heartbeat + 1);
        EXPECT_EQ(MainForm->lineSession.phaseStart, MainForm->lineSession.ticks)
            << "the idle cycle counts from here";
        EXPECT_TRUE(main->visible());
        // Going back to no test leaves the prompt alone, even though the guide line has changed.
        EXPECT_EQ(bform->promptLabel.caption(), "shown on the brake window");
    }
}

TEST_F(Line, APlanFromBookingThroughSideSlipToTheIdleCycle) {
    // 5000 ticks cover the start's idle cycle at 17, 18, 19 and 20 s.
    tick(5000); // the idle cycle of the start has run
    EXPECT_EQ(commands(4), "I5I5");
    // Starting the test resets the tick count to 0 and empties the received data.
    startTest({sideSlipPos});
    EXPECT_EQ(commands(1), "c");
    EXPECT_EQ(MainForm->lineSession.ticks, 0u);
    EXPECT_EQ(MainForm->lineSession.position, sideSlipPos);
    EXPECT_TRUE(main->controller.received().empty());
    EXPECT_EQ(MainForm->lineSession.zeros.brakeRight, 30);
    guideLine1 = "during the test";
    tick(3000);
    EXPECT_EQ(guideLine1, "during the test") << "no idle cycle while a test runs";

    advanceStep(); // what the side-slip station does when it is done
    EXPECT_EQ(MainForm->lineSession.position, endPos);
    const std::uint32_t end = MainForm->lineSession.ticks;
    tick(static_cast<int>(registrySettings.heartbeat) + 1);
    EXPECT_EQ(MainForm->lineSession.position, noTestPos);

    tick(static_cast<int>(17 * registrySettings.heartbeat));
    EXPECT_EQ(commands(1), "I");
    EXPECT_EQ(MainForm->lineSession.ticks - end, 18 * registrySettings.heartbeat + 1);
    tick(static_cast<int>(3 * registrySettings.heartbeat));
    EXPECT_EQ(commands(4), "5I5");
}

TEST_F(Line, AdvanceStopsAtTheEndFromOutsideATest) {
    for (std::int32_t pos : {sideSlipViewPos, weigherViewPos, brakeViewPos, noTestPos}) {
        // With an empty plan, advancing from a view or from no test ends the test and shows the
        // main window again.
        MainForm->bookedTest.plan.fill(0);
        MainForm->lineSession.position = pos;
        main->hide();
        advanceStep();
        EXPECT_EQ(MainForm->lineSession.position, noTestPos) << pos;
        EXPECT_TRUE(main->visible()) << pos;
    }
    MainForm->bookedTest.plan.fill(0); // not even the end marked: the search still stops
    MainForm->lineSession.position = bookedPos;
    advanceStep();
    EXPECT_EQ(MainForm->lineSession.position, noTestPos);
}

// Each kind of station starts its measurement with its own commands to the board.
TEST_F(Line, EachPositionEntersItsStation) {
    const struct {
        std::int32_t pos;
        std::string sent;
    } cases[] = {{sideSlipPos, "c"}, {6, "I"},  {25, "I"}, {7, "Ia"}, {13, "b"},
                 {9, "B"},           {26, "B"}, {10, "B"}, {27, "B"}};
    for (const auto& c : cases) {
        // Each case plans only its own position and starts one step before it.
        book({c.pos});
        MainForm->lineSession.position = c.pos - 1;
        advanceStep();
        EXPECT_EQ(MainForm->lineSession.position, c.pos);
        EXPECT_EQ(commands(c.sent.size()), c.sent) << c.pos;
    }
}

TEST_F(Line, WeigherViewShowsRawAndRoundedLoads) {
    MainForm->lineSession.position = weigherViewPos;
    MainForm->lineSession.zeros.weighLeft = 100;
    MainForm->lineSession.zeros.weighRight = 200;
    registrySettings.XScaleL = 1000; // one raw step is one kg
    registrySettings.XScaleR = 1000;
    registrySettings.roundw = 5;
    const struct {
        std::int32_t dedicWeigher;
        std::string line;
        std::string rawLeft, rawRight, left, right, guidance;
    } cases[] = {
        {1, "X01060206\n", "106", "206", "5", "5", "5"},            // 6 kg
        {1, "X01070209\n", "107", "209", "10", "10", "10"},         // 7 and 9 kg
        {0, "X01120211\n", "112", "211", "15", "10", "15      10"}, // 12 and 11 kg
        {0, "X00500100\n", "50", "100", "0", "0", "0       0"},     // below the zeros
    };
    for (const auto& c : cases) {
        registrySettings.dedicWeigher = c.dedicWeigher;
        arrive(c.line);
        EXPECT_EQ(calform->weigherLeftRawEdit.text(), c.rawLeft) << c.line;
        EXPECT_EQ(calform->weigherRightRawEdit.text(), c.rawRight) << c.line;
        EXPECT_EQ(calform->weigherLeftMeasuredEdit.text(), c.left) << c.line;
        EXPECT_EQ(calform->weigherRightMeasuredEdit.text(), c.right) << c.line;
        EXPECT_EQ(guideLine1, c.guidance) << c.line;
    }
    registrySettings.XScaleL = 0;
    arrive("X09990999\n");
    EXPECT_EQ(calform->weigherLeftMeasuredEdit.text(), "0") << "a scale factor of 0 reads nothing";

    main->controller.empty();
    // Fewer than eight bytes hold no weigher reading, so the raw edit keeps 999 from the line
    // before.
    arrive("0999\n");
    EXPECT_EQ(calform->weigherLeftRawEdit.text(), "999")
        << "fewer than eight bytes in the data: skipped";
}

TEST_F(Line, BrakeViewShowsTheAbsoluteForce) {
    MainForm->lineSession.position = brakeViewPos;
    MainForm->lineSession.zeros.brakeLeft = 1000;
    MainForm->lineSession.zeros.brakeRight = 1000;
    registrySettings.BScaleL = 10000;
    registrySettings.BScaleR = 20000;
    registrySettings.roundn = 10;
    // The view shows the absolute difference from each zero, scaled per side. The left value is
    // padded to 8 characters on the guide line.
    arrive("Z09001060\n"); // left 100 below its zero, right 60 above
    EXPECT_EQ(calform->brakeLeftRawEdit.text(), "900");
    EXPECT_EQ(calform->brakeRightRawEdit.text(), "1060");
    EXPECT_EQ(calform->brakeLeftMeasuredEdit.text(), "100");
    EXPECT_EQ(calform->brakeRightMeasuredEdit.text(), "30");
    EXPECT_EQ(guideLine1, "100     30");

    registrySettings.BScaleL = 0;
    registrySettings.roundn = 0;
    arrive("Z09001067\n");
    EXPECT_EQ(calform->brakeLeftMeasuredEdit.text(), "0");
    // 67 above the zero at BScaleR 20000 gives 33, and with roundn 0 no rounding applies.
    EXPECT_EQ(calform->brakeRightMeasuredEdit.text(), "33")
        << "a step below 2 leaves the value unrounded";
}

TEST_F(Line, SideSlipViewKeepsTheLastReadingThatEndsInDigits) {
    MainForm->lineSession.position = sideSlipViewPos;
    MainForm->lineSession.zeros.sideSlip = 5000;
    registrySettings.SScale = 100;
    const struct {
        std::int32_t polarity;
        std::string line;
        std::string raw, shown, guidance;
    } cases[] = {
        {1, "S5015\n", "5015", "1.5", "1.5"},
        {1, "S501x\n", "5015", "1.5", "1.5"}, // not digits: the last reading again
        {-1, "5015\n", "5015", "-1.5", "-1.5"},
        {1, "5010\n", "5010", "1", "1.0"},
        {1, "4975\n", "4975", "-2.5", "-2.5"},
        {1, "5000\n", "5000", "0", "0.0"},
    };
    for (const auto& c : cases) {
        registrySettings.Polarity = c.polarity;
        arrive(c.line);
        EXPECT_EQ(calform->sideSlipRawEdit.text(), c.raw) << c.line;
        EXPECT_EQ(calform->sideSlipMeasuredEdit.text(), c.shown) << c.line;
        EXPECT_EQ(guideLine1, c.guidance) << c.line;
    }
    registrySettings.SScale = 0;
    // An SScale of 0 makes any reading show 0.
    arrive("9999\n");
    EXPECT_EQ(calform->sideSlipMeasuredEdit.text(), "0") << "a scale factor of 0 reads nothing";
}

} // namespace

} // namespace inspline
