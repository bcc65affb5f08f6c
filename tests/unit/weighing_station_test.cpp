/*
 * Unit-tests WeighingStation on its own, with a FakeSeat recording the commands sent, board input,
 * guidance, window contents, ticks and stored weighings. The settings fix a heartbeat of 100
 * ticks, a load limit of 100 kg, a stability step of 10 kg and zeros of 100 and 200, so each X
 * line maps straight to kg. Tests call enter, then alternate seat.tick and seat.arrive, and read
 * the results from the seat, LatestLoads and LateParkCheck.
 */
#include "config/captions.h"
#include "config/control_settings.h"
#include "config/registry_settings.h"
#include "fake_seat.h"
#include "stations/late_park_check.h"
#include "stations/latest_loads.h"
#include "stations/weighing_station.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace inspline {

namespace {

constexpr std::int32_t firstAxle = 6; // weighing position of axle 1

class Weighing : public ::testing::Test {
protected:
    void SetUp() override {
        controlSettings.guidance.text(Guidance::axleOnPlates) = "Plates";
        controlSettings.guidance.text(Guidance::axleOnScale) = "Weigher";
        controlSettings.guidance.text(Guidance::weighingStayStill) = "Stand still";
        // A smoothed load must exceed axleWeightLimit to be shown or stored, and a change of
        // weightStableStep or more restarts the stability timer.
        controlSettings.thresholds.axleWeightLimit = 100;
        controlSettings.thresholds.weightStableStep = 10;
        captions.ordinalWord[1] = "1st";
        captions.ordinalWord[2] = "2nd";
        registrySettings.heartbeat = 100;
        registrySettings.dedicWeigher = 1;
        // One raw step is one kg on both weighers.
        registrySettings.XScaleL = 1000;
        registrySettings.XScaleR = 1000;
        seat.zeros.weighLeft = 100;
        seat.zeros.weighRight = 200;
        seat.booked.plate = "AB123";
        // Only firstAxle, endPos and noTestPos are planned, and the tests expect the station to
        // move on to endPos after axle 1.
        for (std::int32_t pos : {firstAxle, endPos, noTestPos}) {
            seat.booked.plan[static_cast<std::size_t>(pos)] = 1;
        }
        seat.pos = firstAxle;
    }

    // The station entered and past its settling time, streaming; what was sent is cleared.
    void startStreaming() {
        // sent is cleared before and after, so tests see only the commands issued once streaming
        // has begun.
        seat.sent.clear();
        station.enter();
        seat.tick(station, static_cast<int>(2 * registrySettings.heartbeat));
        ASSERT_EQ(seat.sent, "IW");
        seat.sent.clear();
    }

    // An 'X' line with the loads in kg over the zeros (100 and 200).
    static std::string xLine(int left, int right) {
        char text[32];
        std::snprintf(text, sizeof text, "X%04d%04d\n", 100 + left, 200 + right);
        return text;
    }

    // Sixteen lines of the same loads, one a tick, fill the history: the smoothed load is theirs.
    void settle(int left, int right) {
        for (int i = 0; i < 16; ++i) {
            seat.tick(station);
            seat.arrive(station, xLine(left, right));
        }
    }

    // Members are built in declaration order, and the park check and the station are built from
    // the members declared above them.
    FakeSeat seat;
    LateParkCheck lateParkCheck{seat};
    LatestLoads latestLoads;
    WeighingStation station{seat, lateParkCheck, latestLoads};
};

TEST_F(Weighing, EntryOpensTheWeighersWindowAndSettlesForTwoSeconds) {
    const struct {
        std::int32_t dedicWeigher;
        const char* text;
        bool plates; // the suspension window rather than the brake window
    } cases[] = {{0, "1st Plates", true}, {1, "1st Weigher", false}, {3, "1st Plates", false}};
    for (const auto& c : cases) {
        registrySettings.dedicWeigher = c.dedicWeigher;
        seat.suspensionWindow = {};
        seat.brakeWindow = {};
        seat.sent.clear();
        seat.line2 = "lower line";
        // A line left in the receive buffer before entry must be dropped by enter.
        const std::string earlier = "X01500250\n";
        seat.rx.assign(earlier.begin(), earlier.end());
        seat.ticks = 1000;
        station.enter();
        EXPECT_EQ(seat.sent, "I") << c.dedicWeigher;
        EXPECT_TRUE(seat.rx.empty()) << "what the board sent before is dropped";
        // The guidance records the first and second lines joined by " | ", and the second line
        // keeps its earlier text.
        EXPECT_EQ(seat.guidance.back(), std::string(c.text) + " | lower line") << c.dedicWeigher;
        EXPECT_EQ(seat.phaseStart, 1000u);
        EXPECT_FALSE(station.streaming());
        EXPECT_EQ(seat.suspensionWindow.open, c.plates) << c.dedicWeigher;
        EXPECT_EQ(seat.brakeWindow.open, !c.plates) << c.dedicWeigher;
        if (c.plates) {
            EXPECT_TRUE(seat.suspensionWindow.weighing);
        } else {
            EXPECT_EQ(seat.brakeWindow.prompt, "lower line");
            EXPECT_EQ(seat.brakeWindow.load, "weigher 0");
        }

        // Two heartbeats are 200 ticks: on the 200th tick W is sent and phaseStart moves to the
        // current tick, restarting the stability timer.
        seat.tick(station, static_cast<int>(2 * registrySettings.heartbeat) - 1);
        EXPECT_EQ(seat.sent, "I") << c.dedicWeigher;
        EXPECT_FALSE(station.streaming());
        seat.tick(station);
        EXPECT_TRUE(station.streaming());
        EXPECT_EQ(seat.sent, "IW");
        EXPECT_EQ(seat.phaseStart, seat.ticks);
        EXPECT_EQ(seat.line1, "Stand still");
        EXPECT_EQ((c.plates ? seat.suspensionWindow.prompt : seat.brakeWindow.prompt),
                  "Stand still")
            << c.dedicWeigher;
    }
}

TEST_F(Weighing, StepsAndTheLimitRestartTheStabilityTimer) {
    startStreaming();
    // Each case settles on one load, waits three ticks so phaseStart and ticks differ unless
    // restarted, then sends one reading. A load at the limit restarts the timer; otherwise a
    // reading 16 x d away moves the smoothed load by d, e.g. 200 + 144 gives (15 x 200 + 344) / 16
    // = 209, which is 9 kg up and does not restart.
    const struct {
        int settled;
        int next;
        bool restarts;
        const char* label;
    } cases[] = {
        {101, 101, false, "steady above the limit"}, {100, 100, true, "exactly the limit"},
        {200, 200 + 16 * 9, false, "9 kg up"},       {200, 200 + 16 * 10, true, "10 kg up"},
        {200, 200 - 16 * 9, false, "9 kg down"},     {200, 200 - 16 * 10, true, "10 kg down"},
    };
    for (const auto& c : cases) {
        settle(c.settled, 0);
        ASSERT_EQ(seat.brakeWindow.load, "weigher " + std::to_string(c.settled)) << c.label;
        seat.tick(station, 3);
        seat.arrive(station, xLine(c.next, 0));
        EXPECT_EQ(seat.phaseStart == seat.ticks, c.restarts) << c.label;
    }
}

TEST_F(Weighing, ReadingsBelowTheZerosCountAsNothing) {
    startStreaming();
    settle(150, 150);
    // The raw values 50 and 100 lie below the zeros of 100 and 200, so both channels read 0 and
    // the smoothed load falls to (15 x 150 + 0) / 16 = 140.
    seat.arrive(station, "X00500100\n"); // 50 below each zero
    EXPECT_EQ(latestLoads.left, 0);
    EXPECT_EQ(latestLoads.right, 0);
    EXPECT_EQ(seat.brakeWindow.load, "weigher " + std::to_string(150 * 15 / 16));
}

TEST_F(Weighing, EachReadingIsTheLatestLoad) {
    startStreaming();
    seat.arrive(station, xLine(700, 650));
    EXPECT_EQ(latestLoads.left, 700);
    EXPECT_EQ(latestLoads.right, 650);
    seat.arrive(station, "S01000200\n" + xLine(710, 640));
    EXPECT_EQ(latestLoads.left, 710) << "no other line stops the reading";
    EXPECT_EQ(latestLoads.right, 640);
}

TEST_F(Weighing, ADedicatedWeigherIgnoresTheRightChannel) {
    startStreaming();
    settle(900, 0);
    const std::uint32_t since = seat.phaseStart;
    // 9799 over the zero of 200 is the largest four-digit value; neither the shown load nor
    // phaseStart follows the right channel.
    for (int right : {0, 5000, 9799, 1}) {
        seat.tick(station);
        seat.arrive(station, xLine(900, right));
        EXPECT_EQ(seat.brakeWindow.load, "weigher 900") << right;
    }
    EXPECT_EQ(seat.phaseStart, since);
}

TEST_F(Weighing, ThePlatesShowEachWheelSmoothed) {
    registrySettings.dedicWeigher = 0;
    startStreaming();
    settle(400, 300);
    EXPECT_EQ(seat.suspensionWindow.loadLeft, 400);
    EXPECT_EQ(seat.suspensionWindow.loadRight, 300);
    seat.arrive(station, xLine(560, 140));
    EXPECT_EQ(seat.suspensionWindow.loadLeft, 410); // (15 x 400 + 560) / 16
    EXPECT_EQ(seat.suspensionWindow.loadRight, 290);
    EXPECT_EQ(seat.brakeWindow.load, "") << "the brake window shows nothing of it";
}

TEST_F(Weighing, TheKgLineIsRefreshedOnTicksDivisibleBySixteen) {
    startStreaming();
    settle(1500, 0);
    const struct {
        std::uint32_t tick;
        int load;
        const char* shown;
    } cases[] = {
        {160, 1500, "1500 kg"}, {161, 1500, "-"},      {168, 1500, "-"}, {175, 1500, "-"},
        {176, 1500, "1500 kg"}, {192, 100, "1412 kg"}, // smoothed: (15 x 1500 + 100) / 16
    };
    for (const auto& c : cases) {
        seat.ticks = c.tick;
        seat.line2 = "-";
        seat.arrive(station, xLine(c.load, 0));
        EXPECT_EQ(seat.line2, c.shown) << c.tick;
    }
    settle(100, 0);
    // 208 is a multiple of 16, so only the limit keeps line2 unchanged.
    seat.ticks = 208;
    seat.line2 = "-";
    seat.arrive(station, xLine(100, 0));
    EXPECT_EQ(seat.line2, "-") << "a load of the limit itself is not shown";
}

TEST_F(Weighing, AStableLoadIsStoredAndThePlanGoesOn) {
    const struct {
        std::int32_t dedicWeigher;
        int left, right;
        std::int32_t axle, wheelLeft, wheelRight;
        bool wheels; // stored with the axle's load
    } cases[] = {
        {1, 1500, 333, 1500, -1, -1, false},
        {0, 700, 650, 1350, 700, 650, true},
    };
    for (const auto& c : cases) {
        registrySettings.dedicWeigher = c.dedicWeigher;
        // Position, counters, weighings and wheel loads are reset so nothing from the previous
        // case is counted.
        seat.pos = firstAxle;
        seat.advances = 0;
        seat.weighings.clear();
        seat.booked.loads.wheelLeft[1] = -1;
        seat.booked.loads.wheelRight[1] = -1;
        startStreaming();
        settle(c.left, c.right);
        const std::uint32_t restarted = seat.phaseStart;
        const unsigned paused = seat.paused;
        while (seat.ticks - restarted < 1000) {
            seat.tick(station);
            // pos is checked right after the tick, so no reading arrives once the station has
            // moved on.
            if (seat.pos != firstAxle) {
                break;
            }
            seat.arrive(station, xLine(c.left, c.right));
        }
        EXPECT_EQ(seat.ticks, restarted + 5 * registrySettings.heartbeat + 1)
            << "stable on the line 5 s after the last restart, stored on the next tick";
        EXPECT_EQ(seat.pos, endPos);
        EXPECT_EQ(seat.advances, 1);
        EXPECT_EQ(seat.sent, "I");
        // The pause counter grows by 15 between the restart and leaving the position.
        EXPECT_EQ(seat.paused - paused, 15u);
        EXPECT_FALSE(station.streaming());
        ASSERT_EQ(seat.weighings.size(), 1u) << c.dedicWeigher;
        const WeighingResult& stored = seat.weighings[0];
        EXPECT_EQ(stored.axle, 1);
        EXPECT_EQ(stored.load, c.axle);
        EXPECT_EQ(stored.wheels.has_value(), c.wheels);
        if (c.wheels) {
            EXPECT_EQ(stored.wheels->left, c.wheelLeft);
            EXPECT_EQ(stored.wheels->right, c.wheelRight);
            EXPECT_EQ(seat.suspensionWindow.loadLeft, 700);
            EXPECT_EQ(seat.suspensionWindow.loadRight, 650);
        }
        EXPECT_EQ(seat.booked.loads.axle[1], c.axle);
        EXPECT_EQ(seat.booked.loads.wheelLeft[1], c.wheelLeft);
        EXPECT_EQ(seat.booked.loads.wheelRight[1], c.wheelRight);
    }
}

TEST_F(Weighing, ALoadAtOrBelowTheLimitIsNeverStored) {
    startStreaming();
    // A thousand ticks at exactly the limit store nothing, and the station keeps streaming at
    // firstAxle.
    for (int i = 0; i < 1000; ++i) {
        seat.tick(station);
        seat.arrive(station, xLine(100, 0));
    }
    EXPECT_TRUE(seat.weighings.empty());
    EXPECT_EQ(seat.pos, firstAxle);
    EXPECT_TRUE(station.streaming());
}

// A park-brake check that waits for the weights is made after the last planned weighing only.
TEST_F(Weighing, TheLateParkCheckIsToldAfterTheStore) {
    // weighPosOfAxle counts from 0, so index 1 is the second axle, stored as axle 2, with guidance
    // that opens with "2nd".
    const std::int32_t secondAxle = weighPosOfAxle[1];
    const struct {
        bool laterWeighing;
        bool stillAwaiting;
    } cases[] = {{true, true}, {false, false}};
    for (const auto& c : cases) {
        seat.booked.plan.fill(0);
        // The plan holds the first axle's park-brake position, the second axle's weighing and the
        // end, plus the third axle's weighing only when laterWeighing is set.
        for (std::int32_t pos : {firstAxle, parkBrakePosOfAxle[0], secondAxle, endPos, noTestPos}) {
            seat.booked.plan[static_cast<std::size_t>(pos)] = 1;
        }
        seat.booked.plan[static_cast<std::size_t>(weighPosOfAxle[2])] = c.laterWeighing ? 1 : 0;
        lateParkCheck.clear();
        // The check is deferred before weighing begins, so it is waiting for the weights.
        lateParkCheck.defer(parkBrakePosOfAxle[0]);
        ASSERT_TRUE(lateParkCheck.awaitingWeights());
        seat.pos = secondAxle;
        seat.weighings.clear();
        startStreaming();
        EXPECT_EQ(seat.guidance.front().substr(0, 3), "2nd");
        while (seat.pos == secondAxle && seat.ticks < 100000) {
            seat.tick(station);
            seat.arrive(station, xLine(800, 0));
        }
        ASSERT_EQ(seat.weighings.size(), 1u) << c.laterWeighing;
        EXPECT_EQ(seat.weighings[0].axle, 2);
        // While axle 3's weighing is still planned the check keeps waiting; when the second axle
        // is the last planned weighing, it stops waiting after the store.
        EXPECT_EQ(lateParkCheck.awaitingWeights(), c.stillAwaiting) << c.laterWeighing;
        seat.guidance.clear();
    }
}

} // namespace

} // namespace inspline
