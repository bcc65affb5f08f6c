/*
 * Runs the weighing station inside the whole inspection line through StationFixture, with a
 * database server chosen by the test parameter. The line is booked at the first axle's weighing
 * position and the board's replies are fed in as X lines of raw loads. The tests check the
 * windows, the guidance lines, the workdata row that is written, and how a refused statement is
 * kept aside and reported from the results timer.
 */
#include "config/captions.h"
#include "config/registry_settings.h"
#include "line/booked_test.h"
#include "station_fixture.h"

#include "station_windows/brake_form.h"
#include "station_windows/sus_test_form.h"

#include <cstdio>
#include <string>

namespace inspline {

namespace {

constexpr std::int32_t firstAxle = 6; // weighing position of axle 1

class WeighingLine : public StationFixture {
protected:
    void SetUp() override {
        StationFixture::SetUp();
        // These texts and the first ordinal let the expected guidance be spelled out; dedicWeigher
        // 1 makes the dedicated weigher the default.
        controlSettings.guidance.text(Guidance::axleOnPlates) = "Plates";
        controlSettings.guidance.text(Guidance::axleOnScale) = "Weigher";
        controlSettings.guidance.text(Guidance::weighingStayStill) = "Stand still";
        captions.ordinalWord[1] = "1st";
        registrySettings.dedicWeigher = 1;
    }

    // The station entered and past its settling time, streaming.
    void startStreaming() {
        // After booking at firstAxle the station sends I, and it sends the streaming command W
        // only after two heartbeats of ticks.
        line->startTest({firstAxle});
        ASSERT_EQ(line->commands(1), "I");
        line->tick(static_cast<int>(2 * registrySettings.heartbeat));
        ASSERT_EQ(line->commands(1), "W");
    }

    // An 'X' line with the loads in kg over the zeros of the test (100 and 200).
    static std::string xLine(int left, int right) {
        char text[32];
        // For example, xLine(1500, 333) gives "X16000533\n"; left loads above 9899 or right loads
        // above 9799 would no longer fit four digits.
        std::snprintf(text, sizeof text, "X%04d%04d\n", 100 + left, 200 + right);
        return text;
    }

    // Sixteen lines of the same loads, one a tick, fill the history: the smoothed load is theirs.
    void settle(int left, int right) {
        for (int i = 0; i < 16; ++i) {
            line->tick();
            line->arrive(xLine(left, right));
        }
    }
};

TEST_P(WeighingLine, EntryShowsTheWeighersWindowAndSettlesForTwoSeconds) {
    const struct {
        std::int32_t dedicWeigher;
        const char* text;
        bool plates; // sustest rather than the brake window
    } cases[] = {{0, "1st Plates", true}, {1, "1st Weigher", false}, {3, "1st Plates", false}};
    for (const auto& c : cases) {
        registrySettings.dedicWeigher = c.dedicWeigher;
        // Both windows are hidden and given stale content first, so the checks below show that
        // entry clears what the opened window held.
        sustest->hide();
        bform->hide();
        bform->OnWeGo.show();
        bform->leftForceLabel.setCaption("old");
        bform->leftForceGauge.setProgress(40);
        sustest->leftChart.show();
        sustest->leftCurve.addXY(1, 1);
        guideLine2 = "lower line";
        line->book({firstAxle});
        // Starting one position early lets advanceStep move the session into firstAxle with the
        // tick count at 1000, which entry records as phaseStart.
        MainForm->lineSession.position = firstAxle - 1;
        MainForm->lineSession.ticks = 1000;
        advanceStep();
        EXPECT_EQ(line->commands(1), "I") << c.dedicWeigher;
        EXPECT_EQ(guideLine1, c.text) << c.dedicWeigher;
        EXPECT_EQ(MainForm->lineSession.phaseStart, 1000u);
        EXPECT_EQ(sustest->visible(), c.plates) << c.dedicWeigher;
        EXPECT_EQ(bform->visible(), !c.plates) << c.dedicWeigher;
        if (c.plates) {
            EXPECT_TRUE(sustest->leftCurve.points().empty());
            EXPECT_FALSE(sustest->leftChart.visible());
            EXPECT_FALSE(sustest->leftRatioLabel.visible());
            EXPECT_EQ(sustest->leftLoadLabel.caption(), "0");
        } else {
            EXPECT_EQ(bform->promptLabel.caption(), "lower line");
            EXPECT_FALSE(bform->OnWeGo.visible());
            EXPECT_EQ(bform->leftForceLabel.caption(), "");
            EXPECT_EQ(bform->loadLabel.caption(), "0");
            EXPECT_EQ(bform->leftForceGauge.progress(), 0);
        }

        // One tick short of two heartbeats the station is still settling; the next tick starts the
        // stream.
        line->tick(static_cast<int>(2 * registrySettings.heartbeat) - 1);
        EXPECT_EQ(guideLine1, c.text) << "still settling";
        line->tick();
        EXPECT_EQ(line->commands(1), "W");
        EXPECT_EQ(guideLine1, "Stand still");
        EXPECT_EQ((c.plates ? sustest->promptLabel : bform->promptLabel).caption(), "Stand still");
    }
}

TEST_P(WeighingLine, AStableLoadIsStoredAndThePlanGoesOn) {
    // With the dedicated weigher only the left channel counts: 1500 is the axle load, the right
    // 333 is dropped and no wheel columns are written. On the plates the axle load is the wheels'
    // sum, 700 + 650 = 1350, and both wheels are stored.
    const struct {
        std::int32_t dedicWeigher;
        int left, right;
        std::int32_t axle, wheelLeft, wheelRight;
        const char* statement;
    } cases[] = {
        {1, 1500, 333, 1500, -1, -1,
         "update workdata set \"AxleWeight1\" = 1500 where \"RegisterNumber\" = 'AB123' and "
         "\"TestDateTime\" = '2026-12-12 15:30:45';"},
        {0, 700, 650, 1350, 700, 650,
         "update workdata set \"AxleWeight1\" = 1350,\"WWeightL1\" = 700,\"WWeightR1\" = 650 "
         "where \"RegisterNumber\" = 'AB123' and \"TestDateTime\" = '2026-12-12 15:30:45';"},
    };
    for (const auto& c : cases) {
        registrySettings.dedicWeigher = c.dedicWeigher;
        // Both wheels are reset to -1 so each case shows whether it wrote them.
        MainForm->bookedTest.loads.wheelLeft[1] = -1;
        MainForm->bookedTest.loads.wheelRight[1] = -1;
        startStreaming();
        settle(c.left, c.right);
        const std::uint32_t restarted = MainForm->lineSession.phaseStart;
        const std::uint64_t slept = services.virtualMilliseconds();
        // The same reading arrives each tick until the session leaves firstAxle, with 1000 ticks
        // from the restart as a limit.
        while (MainForm->lineSession.position == firstAxle &&
               MainForm->lineSession.ticks - restarted < 1000) {
            line->tick();
            line->arrive(xLine(c.left, c.right));
        }
        EXPECT_EQ(MainForm->lineSession.ticks, restarted + 5 * registrySettings.heartbeat + 1)
            << "stable on the line 5 s after the last restart, stored on the next tick";
        EXPECT_EQ(MainForm->lineSession.position, endPos);
        EXPECT_EQ(line->commands(1), "I");
        // Between the restart and leaving the position the virtual clock advances by 15 ms.
        EXPECT_EQ(services.virtualMilliseconds() - slept, 15u);
        EXPECT_EQ(MainForm->bookedTest.loads.axle[1], c.axle);
        EXPECT_EQ(MainForm->bookedTest.loads.wheelLeft[1], c.wheelLeft);
        EXPECT_EQ(MainForm->bookedTest.loads.wheelRight[1], c.wheelRight);
        EXPECT_EQ(statements().back(), c.statement);
        const DbRow row = stored("workdata");
        EXPECT_EQ(row.at("AxleWeight1"), std::to_string(c.axle));
        if (c.dedicWeigher == 0) {
            EXPECT_EQ(row.at("WWeightL1"), "700");
            EXPECT_EQ(row.at("WWeightR1"), "650");
            EXPECT_EQ(sustest->leftLoadLabel.caption(), "700");
            EXPECT_EQ(sustest->rightLoadLabel.caption(), "650");
        } else {
            // The dedicated weigher leaves the wheel columns null.
            EXPECT_EQ(row.at("WWeightL1"), std::nullopt);
        }
    }
}

// A refused statement stops nothing: it is kept aside once, the plan moves on at once, and
// the operator is told once, from the results timer, not inside the station's step.
TEST_P(WeighingLine, ARefusedResultIsKeptAsideOnceToldFromTheTimerAndThePlanMovesOn) {
    startStreaming();
    // Without the table the update statement is refused.
    raw().execute("drop table workdata");
    services.messageBoxes.clear();
    // Readings arrive before each tick; the refusal must not throw out of tick, and the session
    // must still reach endPos.
    for (int i = 0; i < 1000 && MainForm->lineSession.position == firstAxle; ++i) {
        line->arrive(xLine(1500, 0));
        EXPECT_NO_THROW(line->tick());
    }
    EXPECT_EQ(MainForm->lineSession.position, endPos);
    line->tick(11);
    const std::string refused = refusedResults();
    const std::string statement = "update workdata set \"AxleWeight1\" = 1500";
    EXPECT_NE(refused.find(statement), std::string::npos) << refused;
    // find and rfind agree only if the statement was kept aside exactly once.
    EXPECT_EQ(refused.find(statement), refused.rfind(statement)) << refused;
    EXPECT_EQ(MainForm->bookedTest.loads.axle[1], 1500) << "the brakes still get the load";
    EXPECT_TRUE(services.messageBoxes.empty());
    // No message box appears until the results timer fires; rfind from position 0 checks that the
    // text begins with resultRefusedNotice.
    platform::HeadlessServices::fire(line->main->resultsTimer, 2);
    ASSERT_EQ(services.messageBoxes.size(), 1u);
    EXPECT_EQ(services.messageBoxes[0].caption, "results");
    EXPECT_EQ(services.messageBoxes[0].text.rfind(controlSettings.database.resultRefusedNotice, 0),
              0u)
        << services.messageBoxes[0].text;
}

// Only SQLite is given as the server parameter.
INSTANTIATE_TEST_SUITE_P(SQLite, WeighingLine, ::testing::Values(Server::SQLite), serverName);

} // namespace

} // namespace inspline
