#include "config/captions.h"
#include "config/control_settings.h"
#include "config/registry_settings.h"
#include "fake_seat.h"
#include "stations/brake_station.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace inspline {

namespace {

// The brake station alone on a fake seat: the vehicle "O'NEIL" with axle loads of 1000 and
// 800 kg, guidance text n reading "t<n>", brake channels that read their raw values in N, and
// the wheel loads 400 and 380 kg last weighed. An advance into a brake position enters the
// station again, as the line does.
class Brake : public ::testing::Test {
protected:
    void SetUp() override {
        for (std::size_t n = 1; n < controlSettings.guidance.texts.size(); ++n) {
            controlSettings.guidance.texts[n] = "t" + std::to_string(n);
        }
        captions.ordinalWord[1] = "1st";
        captions.ordinalWord[2] = "2nd";
        captions.secondsWord = "sec";
        registrySettings.heartbeat = 100;
        registrySettings.BScaleL = registrySettings.BScaleR = 9050;
        registrySettings.adjratio = 0;
        registrySettings.ReTestTimes = 2;
        registrySettings.resCount = 20;
        registrySettings.dedicWeigher = 0;
        controlSettings.timing.spinUpReadings = 30;
        controlSettings.behaviour.judgeAll = false;
        seat.booked.plate = "O'NEIL";
        seat.booked.parkBrakeAxles = 0b11;
        seat.booked.loads.axle = {0, 1000, 800, 0, 0, 0, 0};
        seat.booked.axleCount = 2;
        seat.vehicleRow = DbRow{{"AxleWeight1", "1000"}, {"AxleWeight2", "800"}};
        seat.onAdvance = [this] {
            if (isBrakePosition(seat.pos)) {
                station.enter();
            }
        };
    }

    static bool isBrakePosition(std::int32_t pos) {
        return std::count(serviceBrakePosOfAxle.begin(), serviceBrakePosOfAxle.end(), pos) +
                   std::count(parkBrakePosOfAxle.begin(), parkBrakePosOfAxle.end(), pos) >
               0;
    }

    void plan(const std::vector<std::int32_t>& positions) {
        seat.booked.plan.fill(0);
        seat.booked.plan[endPos] = 1;
        seat.booked.plan[noTestPos] = 1;
        for (std::int32_t pos : positions) {
            seat.booked.plan[static_cast<std::size_t>(pos)] = 1;
        }
    }
    void enter(std::int32_t pos) {
        seat.pos = pos;
        station.enter();
    }
    void line(const std::string& text) { seat.arrive(station, text + "\n"); }
    static std::string value(ForcePair forces) {
        char text[16];
        std::snprintf(text, sizeof text, "B%04d%04d", forces.left, forces.right);
        return text;
    }
    void tick(int times = 1) { seat.tick(station, times); }
    // The commands sent since the last call.
    std::string sent() {
        std::string commands;
        commands.swap(seat.sent);
        return commands;
    }
    const std::string& prompt() const { return seat.brakeWindow.prompt; }

    // From the entry to the braking phase: the wheels on the rollers, the spin-up of
    // startResAfter readings and, at a service brake, the rolling resistance with one reading
    // of resistance on each tick; returns the ticks of the resistance.
    int toBraking(ForcePair resistance = {}) {
        line("BO");
        for (std::int32_t i = 0; i < controlSettings.timing.spinUpReadings; ++i) {
            line(value({}));
        }
        int ticks = 0;
        while (prompt().rfind("t26", 0) == 0) {
            line(value(resistance));
            tick();
            ++ticks;
        }
        return ticks;
    }
    // One reading on each tick while braking lasts, the readings given first, then the last
    // one again; returns the ticks it took.
    int brake(std::initializer_list<ForcePair> readings) {
        int ticks = 0;
        ForcePair last{};
        for (ForcePair forces : readings) {
            line(value(forces));
            tick();
            ++ticks;
            last = forces;
        }
        while (station.streaming()) {
            line(value(last));
            tick();
            ++ticks;
        }
        return ticks;
    }

    FakeSeat seat;
    LateParkCheck lateParkCheck{seat};
    LatestLoads loads{400, 380};
    BrakeStation station{seat, lateParkCheck, loads};
};

TEST_F(Brake, EntryShowsTheWindowForTheKindOfBrakeAndTheWheelLoads) {
    const struct {
        const char* label;
        std::int32_t pos;
        std::vector<std::int32_t> planned;
        std::int32_t dedicWeigher;
        std::string prompt;
        bool serviceLabels;
        std::string load;
    } cases[] = {
        {"service brake", 9, {9, 10}, 1, "t44", true, "axle 780"},
        {"park after its service brake", 10, {9, 10}, 0, "t7", false, "wheels 400 380"},
        {"park brake alone", 15, {15}, 1, "2ndt44", false, "axle 780"},
    };
    for (const auto& c : cases) {
        plan(c.planned);
        registrySettings.dedicWeigher = c.dedicWeigher;
        seat.suspensionWindow.open = true;
        seat.brakeWindow.open = false;
        seat.brakeWindow.forceLeft = 7;
        seat.brakeWindow.gaugeLeft = 70;
        enter(c.pos);
        EXPECT_EQ(sent(), "B") << c.label;
        EXPECT_FALSE(station.streaming()) << c.label;
        EXPECT_EQ(seat.line1, "O'NEIL") << c.label;
        EXPECT_EQ(seat.line2, c.prompt) << c.label;
        EXPECT_EQ(seat.guidance.back(), "O'NEIL | " + c.prompt) << c.label;
        EXPECT_EQ(prompt(), c.prompt) << c.label;
        EXPECT_TRUE(seat.brakeWindow.open) << c.label;
        EXPECT_FALSE(seat.suspensionWindow.open) << c.label;
        EXPECT_EQ(seat.brakeWindow.forceLeft, 0) << c.label;
        EXPECT_EQ(seat.brakeWindow.gaugeLeft, 0) << c.label;
        EXPECT_EQ(seat.brakeWindow.serviceLabels, c.serviceLabels) << c.label;
        EXPECT_EQ(seat.brakeWindow.load, c.load) << c.label;
    }
}

// A park brake goes from the spin-up straight to braking, so each case starts braking with one
// reading; "E" goes out on the first reading more than 27 (low limit) or 8 (high limit) ticks
// after the last rise. The limits are 15 % and 65 % of the axle's weight force: 1470 and
// 6370 N on axle 1's 1000 kg, 1176 and 5096 N on axle 2's 800 kg.
TEST_F(Brake, BrakingStopsWhenTheForceHasNotRisenForLong) {
    const struct {
        std::int32_t pos;
        ForcePair forces;
        int ticks; // since the rise
        bool stops;
    } cases[] = {
        {10, {750, 750}, 27, false},  {10, {750, 750}, 28, true},   {10, {735, 735}, 40, false},
        {10, {3500, 3500}, 8, false}, {10, {3500, 3500}, 9, true},  {10, {3185, 3185}, 9, false},
        {10, {3185, 3185}, 28, true}, {15, {590, 590}, 28, true},   {15, {588, 588}, 40, false},
        {15, {2550, 2550}, 9, true},  {15, {2548, 2548}, 9, false}, {15, {2548, 2548}, 28, true},
    };
    for (const auto& c : cases) {
        plan({c.pos});
        enter(c.pos);
        toBraking();
        ASSERT_TRUE(station.streaming());
        EXPECT_EQ(sent(), "B5");
        line(value(c.forces));
        tick(c.ticks);
        line(value(c.forces));
        EXPECT_EQ(sent(), c.stops ? "E" : "") << c.forces.left << " after " << c.ticks;
        if (c.stops) {
            line(value(c.forces));
            EXPECT_EQ(sent(), "E") << "again on every reading until the phase ends";
            tick();
            EXPECT_FALSE(station.streaming());
            EXPECT_EQ(sent(), "I");
        }
    }
}

TEST_F(Brake, TheSpinUpCountsStartResAfterReadingsAndAtLeastOne) {
    const struct {
        std::int32_t setting;
        std::int32_t readings;
    } cases[] = {{30, 30}, {3, 3}, {1, 1}, {0, 1}, {-5, 1}};
    plan({9});
    for (const auto& c : cases) {
        controlSettings.timing.spinUpReadings = c.setting;
        enter(9);
        line("BO");
        line("BO");
        EXPECT_EQ(sent(), "B5") << "BO counts only while waiting";
        line("xBQ");
        for (std::int32_t i = 1; i < c.readings; ++i) {
            line(value({}));
        }
        EXPECT_EQ(prompt(), "t24") << c.setting;
        EXPECT_TRUE(station.streaming()) << c.setting;
        line(value({}));
        EXPECT_EQ(prompt(), "t26") << c.setting;
    }
}

TEST_F(Brake, TheTesterStoppingBeforeBrakingRestartsTwiceThenGivesThePositionUp) {
    plan({9, 10});
    enter(9);
    line("BS");
    EXPECT_EQ(prompt(), "t25");
    line("BO");
    line(value({}));
    EXPECT_TRUE(station.streaming());
    line("BS");
    EXPECT_FALSE(station.streaming());
    EXPECT_EQ(sent(), "BB5B");
    EXPECT_EQ(seat.paused, 0u);

    line("BS");
    EXPECT_NE(std::find(seat.guidance.begin(), seat.guidance.end(), "t45 | "), seat.guidance.end());
    EXPECT_EQ(seat.paused, 500u);
    EXPECT_EQ(seat.pos, 10) << "given up";
    EXPECT_EQ(sent(), "B") << "the park brake's entry";
    EXPECT_TRUE(seat.serviceBrakes.empty()) << "nothing stored";
    EXPECT_TRUE(seat.parkBrakes.empty());
}

TEST_F(Brake, TheTesterStoppingDuringBrakingEndsItOnTheNextTick) {
    plan({10});
    seat.booked.parkBrakeAxles = 1;
    enter(10);
    toBraking();
    line(value({900, 800}));
    line("BS");
    EXPECT_EQ(prompt(), "t15");
    EXPECT_TRUE(station.streaming());
    tick();
    EXPECT_FALSE(station.streaming());
    EXPECT_EQ(sent(), "B5I");
}

TEST_F(Brake, AWheelOffCentreRestartsWithoutLimit) {
    plan({9});
    enter(9);
    toBraking({100, 100});
    for (int i = 0; i < 4; ++i) {
        line("xBF");
        EXPECT_FALSE(station.streaming());
        EXPECT_EQ(prompt(), "wheel on centre");
    }
    EXPECT_EQ(sent(), "B5BBBB");
    EXPECT_EQ(seat.advances, 0);
}

// The whole measurement of a service brake on axle 1, 1000 kg: resistance (100, 60) N, then
// braking that peaks at (3000, 2900) N with the largest difference at (1000, 400) N.
TEST_F(Brake, AServiceBrakeRunStoresItsForcesResistanceAndCurves) {
    plan({9});
    enter(9);
    line("BO");
    EXPECT_EQ(prompt(), "t24");
    for (int i = 0; i < 29; ++i) {
        line(value({}));
    }
    EXPECT_EQ(prompt(), "t24") << "29 readings";
    line(value({}));
    ASSERT_EQ(prompt(), "t26");

    int resistanceTicks = 0;
    while (prompt().rfind("t26", 0) == 0) {
        line(value({100, 60}));
        tick();
        ++resistanceTicks;
        if (resistanceTicks == 100) {
            EXPECT_EQ(prompt(), "t26  2 sec");
        }
    }
    EXPECT_EQ(resistanceTicks, 420);
    EXPECT_EQ(prompt(), "t28");

    const int brakingTicks = brake({{1000, 400}, {2600, 2400}, {3000, 2900}});
    EXPECT_EQ(brakingTicks, 31) << "28 ticks without a rise after the third reading";
    EXPECT_EQ(seat.brakeWindow.forceLeft, 3000);
    EXPECT_EQ(seat.brakeWindow.forceRight, 2900);
    EXPECT_EQ(sent(), "B5EI");

    tick(19);
    EXPECT_EQ(seat.line2, "t15");
    tick();
    EXPECT_EQ(seat.line1, "1stt16t17");
    EXPECT_EQ(prompt(), "3000  2900");
    tick(20);
    EXPECT_EQ(prompt(), "t19") << "passed";

    ASSERT_EQ(seat.serviceBrakes.size(), 1u);
    const ServiceBrakeResult& r = seat.serviceBrakes[0];
    EXPECT_EQ(r.axle, 1);
    EXPECT_EQ(r.left, 3000);
    EXPECT_EQ(r.right, 2900);
    EXPECT_EQ(r.resistanceLeft, 100);
    EXPECT_EQ(r.resistanceRight, 60);
    EXPECT_EQ(r.weight, 1000);
    EXPECT_EQ(r.leftAtMaxDiff, 1000);
    EXPECT_EQ(r.rightAtMaxDiff, 400);
    std::vector<std::int32_t> curveLeft(brakeRingSize - 420 - brakingTicks, 0);
    std::vector<std::int32_t> curveRight = curveLeft;
    curveLeft.insert(curveLeft.end(), 420, 100);
    curveRight.insert(curveRight.end(), 420, 60);
    curveLeft.insert(curveLeft.end(), {1000, 2600});
    curveRight.insert(curveRight.end(), {400, 2400});
    curveLeft.insert(curveLeft.end(), static_cast<std::size_t>(brakingTicks - 2), 3000);
    curveRight.insert(curveRight.end(), static_cast<std::size_t>(brakingTicks - 2), 2900);
    EXPECT_EQ(r.curveLeft, curveLeft);
    EXPECT_EQ(r.curveRight, curveRight);
    EXPECT_TRUE(seat.parkBrakes.empty());

    tick(10);
    EXPECT_EQ(sent(), "T") << "at 0.5 s";
    tick(119);
    EXPECT_EQ(sent(), "");
    tick();
    EXPECT_EQ(sent(), "6") << "at 1.7 s";
    EXPECT_FALSE(station.streaming());
    tick(29);
    EXPECT_EQ(prompt(), "t19");
    tick();
    EXPECT_EQ(prompt(), "t35") << "at trunc(2.2 + 0.6) s";
    tick(19);
    line("BQ");
    tick();
    EXPECT_EQ(seat.pos, 9) << "at 2.2 s the tip again, no advance";
    tick();
    EXPECT_EQ(seat.pos, endPos) << "the vehicle has left";
}

TEST_F(Brake, AServiceBrakeGoesStraightOnToItsParkBrakeAndAParkBrakeStoresOnlyItsForces) {
    plan({9, 10});
    seat.booked.parkBrakeAxles = 1;
    seat.vehicleRow = DbRow{
        {"AxleWeight1", "1000"}, {"AxleWeight2", "800"}, {"PFLAx1", "1800"}, {"PFRAx1", "1700"}};
    enter(9);
    toBraking({100, 60});
    brake({{2000, 1900}});
    EXPECT_EQ(sent(), "B5EI");
    tick(169);
    EXPECT_EQ(seat.pos, 9);
    tick();
    EXPECT_EQ(seat.pos, 10);
    EXPECT_EQ(sent(), "TB") << "no 6: the vehicle stays on the rollers";
    EXPECT_EQ(prompt(), "t7");
    EXPECT_TRUE(seat.brakeWindow.forceLeft == 0 && !seat.brakeWindow.serviceLabels);

    toBraking();
    EXPECT_EQ(prompt(), "t27") << "no rolling resistance";
    EXPECT_EQ(seat.line2, std::string(16, ' '));
    brake({{1800, 1700}});
    tick(40);
    EXPECT_EQ(seat.line1, "1stt16t18");
    // 3500 N on 1800 kg, axle 1 only booked: 19.84 %.
    EXPECT_EQ(prompt(), "t20  t21") << "retested";
    EXPECT_FALSE(station.streaming());

    ASSERT_EQ(seat.parkBrakes.size(), 1u);
    EXPECT_EQ(seat.parkBrakes[0].axle, 1);
    EXPECT_EQ(seat.parkBrakes[0].left, 1800);
    EXPECT_EQ(seat.parkBrakes[0].right, 1700);
    ASSERT_EQ(seat.serviceBrakes.size(), 1u);
    EXPECT_EQ(seat.serviceBrakes[0].left, 2000) << "from the service brake";
    EXPECT_EQ(seat.serviceBrakes[0].resistanceLeft, 100);
}

TEST_F(Brake, AFailedVerdictIsRetestedOnceThenTheLineMovesOn) {
    plan({9});
    enter(9);
    toBraking({100, 100});
    brake({{3000, 2000}});
    tick(40);
    EXPECT_EQ(prompt(), "t20  t21");
    EXPECT_FALSE(station.streaming());
    EXPECT_EQ(sent(), "B5EIB");
    tick(499);
    EXPECT_NE(seat.line1, "t14");
    tick();
    EXPECT_EQ(seat.line1, "t14") << "5 s after the restart";
    EXPECT_EQ(prompt(), "t13");

    toBraking({100, 100});
    brake({{3000, 2000}});
    tick(40);
    EXPECT_EQ(prompt(), "t20");
    EXPECT_EQ(sent(), "5EI") << "no retest";
    tick(130);
    EXPECT_EQ(sent(), "T6");
    tick(630);
    EXPECT_EQ(seat.pos, 9);
    tick();
    EXPECT_EQ(seat.pos, endPos) << "no BQ: more than 8 s";
    ASSERT_EQ(seat.serviceBrakes.size(), 2u);
    EXPECT_EQ(seat.serviceBrakes[1].left, 3000) << "the failed measurement is stored";
}

// With a heartbeat that is no multiple of 10 the instants of the result phase are no whole
// ticks; each comes on the first tick at or after it.
TEST_F(Brake, ResultInstantsComeOnTheFirstTickAtOrAfterThem) {
    const struct {
        std::uint32_t hb;
        std::uint32_t forces, verdict, leaving; // ticks into the result phase
        const char* commands;                   // "E" unless braking ran out of time first
    } cases[] = {
        {100, 20, 40, 170, "B5EIT6"},
        {15, 3, 6, 26, "B5EIT6"},
        {7, 2, 3, 12, "B5EIT6"},
        {1, 1, 1, 2, "B5IT6"},
    };
    plan({10});
    seat.booked.parkBrakeAxles = 1;
    seat.vehicleRow = DbRow{{"AxleWeight1", "1000"}, {"PFLAx1", "4000"}, {"PFRAx1", "4000"}};
    for (const auto& c : cases) {
        registrySettings.heartbeat = c.hb;
        enter(10);
        toBraking();
        brake({{4000, 4000}});
        ASSERT_FALSE(station.streaming());
        std::string commands = sent();
        std::uint32_t e = 0;
        // The guidance before the tick at instant, and whether the vehicle was asked to leave
        // before it.
        const auto until = [&](std::uint32_t instant) {
            tick(static_cast<int>(instant - 1 - e));
            e = instant;
            const std::string before = seat.line2;
            commands += sent();
            const bool leaving = commands.back() == '6';
            tick();
            commands += sent();
            return std::make_pair(before, leaving);
        };
        EXPECT_EQ(until(c.forces).first, "t15") << c.hb;
        EXPECT_EQ(seat.line2, c.forces == c.verdict ? "t19" : "4000  4000") << c.hb;
        if (c.verdict != c.forces) {
            until(c.verdict);
        }
        EXPECT_EQ(seat.line2, "t19") << c.hb;
        EXPECT_FALSE(until(c.leaving).second) << c.hb;
        EXPECT_EQ(commands, c.commands) << c.hb;
    }
}

TEST_F(Brake, GaugesShowTheForceAgainstAWheelsShareOfTheWeightForce) {
    const struct {
        std::int32_t weight;
        std::uint32_t tick;
        int left, right;
    } cases[] = {
        {1000, 32, 50, 20},
        {1000, 33, 0, 0},     // only every 16th tick
        {0, 32, 0, 0},        // no weight: nothing to measure against
        {10, 48, 5000, 2000}, // the window's gauges stop at their full 100
    };
    plan({10});
    seat.booked.parkBrakeAxles = 1;
    for (const auto& c : cases) {
        seat.booked.loads.axle[1] = c.weight;
        enter(10);
        toBraking();
        seat.ticks = c.tick;
        line(value({2450, 980}));
        EXPECT_EQ(seat.brakeWindow.gaugeLeft, c.left) << c.weight << " " << c.tick;
        EXPECT_EQ(seat.brakeWindow.gaugeRight, c.right) << c.weight << " " << c.tick;
        EXPECT_EQ(sent(), "B5");
    }
}

// An axle whose braking brings no force stores 0 and is judged on that, whatever an earlier
// axle or measurement left in the maxima; a free axle stores the few newtons it rolls at.
TEST_F(Brake, WhatIsStoredWasMeasuredOnThisAxle) {
    const struct {
        const char* label;
        std::int32_t pos;
        bool stopsAtOnce; // the tester stops before the first braking reading
    } cases[] = {
        {"service, readings at the zeros", 9, false},
        {"service, stopped at once", 9, true},
        {"park, readings at the zeros", 10, false},
        {"park, stopped at once", 10, true},
    };
    seat.booked.parkBrakeAxles = 1;
    seat.vehicleRow =
        DbRow{{"AxleWeight1", "1000"}, {"AxleWeight2", "800"}, {"PFLAx1", "0"}, {"PFRAx1", "0"}};
    for (const auto& c : cases) {
        // What the axle before left: a service brake of (3000, 2900), largest difference at
        // (3000, 2800).
        plan({c.pos});
        enter(9);
        toBraking();
        brake({{3000, 2800}, {3000, 2900}});
        tick(40);
        seat.serviceBrakes.clear();
        seat.parkBrakes.clear();

        enter(c.pos);
        toBraking({4, 5});
        if (c.stopsAtOnce) {
            line("BS");
            tick();
        } else {
            brake({{0, 0}});
        }
        ASSERT_FALSE(station.streaming()) << c.label;
        tick(20);
        EXPECT_EQ(seat.line2, "0  0") << c.label;
        tick(20);
        if (c.pos == 9) {
            ASSERT_EQ(seat.serviceBrakes.size(), 1u) << c.label;
            const ServiceBrakeResult& r = seat.serviceBrakes[0];
            EXPECT_EQ(r.left, 0) << c.label;
            EXPECT_EQ(r.right, 0) << c.label;
            EXPECT_EQ(r.leftAtMaxDiff, 0) << c.label;
            EXPECT_EQ(r.rightAtMaxDiff, 0) << c.label;
            EXPECT_EQ(r.resistanceLeft, 4) << c.label;
            EXPECT_EQ(r.resistanceRight, 5) << c.label;
        } else {
            ASSERT_EQ(seat.parkBrakes.size(), 1u) << c.label;
            EXPECT_EQ(seat.parkBrakes[0].left, 0) << c.label;
            EXPECT_EQ(seat.parkBrakes[0].right, 0) << c.label;
        }
        // Judged on 0 N: no imbalance at a service brake, too weak a park brake.
        EXPECT_EQ(prompt(), c.pos == 9 ? "t19" : "t20  t21") << c.label;
    }
}

// A verdict of only a vehicle check that waits or cannot be made here passes the axle: the
// pass text, no retest, and the line moves on. A park check that waits for a later weighing
// is left to the late park check.
TEST_F(Brake, APendingVehicleCheckIsNoFailure) {
    const struct {
        const char* label;
        std::int32_t pos;
        std::vector<std::int32_t> planned;
        std::uint8_t parkAxles;
        std::int32_t axleCount;
        bool judgeall;
        bool deferred;
    } cases[] = {
        {"park brake of axle 1, axle 2 still to come", 10, {10, 15}, 0b11, 2, false, false},
        {"park brake of axle 2, axle 3 not weighed yet", 15, {15, 16}, 0b10, 3, false, true},
        {"last service axle, axle 1 given up", 14, {9, 14}, 0b00, 2, true, false},
    };
    for (const auto& c : cases) {
        plan(c.planned);
        seat.booked.parkBrakeAxles = c.parkAxles;
        seat.booked.axleCount = c.axleCount;
        controlSettings.behaviour.judgeAll = c.judgeall;
        seat.vehicleRow = DbRow{{"AxleWeight1", "1000"}, {"AxleWeight2", "800"}};
        lateParkCheck.clear();
        enter(c.pos);
        toBraking();
        brake({{4000, 4000}});
        sent();
        tick(40);
        EXPECT_EQ(prompt(), "t19") << c.label;
        EXPECT_EQ(lateParkCheck.awaitingWeights(), c.deferred) << c.label;
        tick(130);
        EXPECT_EQ(sent(), "T6") << c.label << ": no retest";
    }
}

// The board back after a loss: a station that has stored its result carries on in its phase;
// one that has not measures again from its entry.
TEST_F(Brake, ResumeCarriesOnOnlyAfterTheResult) {
    const struct {
        const char* label;
        int ticksAfterBraking; // when the board is back
        bool carriesOn;
        const char* backThen;
    } cases[] = {
        {"braking", -1, false, ""},
        {"before the result", 30, false, ""},
        {"in the result phase", 100, true, ""},
        {"leaving", 200, true, "6"},
    };
    plan({9});
    for (const auto& c : cases) {
        enter(9);
        toBraking({40, 30});
        if (c.ticksAfterBraking < 0) {
            line(value({2500, 2400}));
            tick();
        } else {
            brake({{3000, 2900}});
            tick(c.ticksAfterBraking);
        }
        sent();
        EXPECT_EQ(station.resume(), c.carriesOn) << c.label;
        EXPECT_EQ(sent(), c.backThen) << c.label;
    }
    // A retest broken off starts over, its count kept: no third measurement.
    enter(9);
    toBraking({100, 100});
    brake({{3000, 2000}});
    tick(40);
    toBraking({100, 100});
    sent();
    EXPECT_TRUE(station.resume());
    EXPECT_EQ(sent(), "B");
    EXPECT_FALSE(station.streaming());
    toBraking({100, 100});
    brake({{3100, 2100}});
    tick(170);
    EXPECT_EQ(sent(), "5EIT6") << "no third measurement";
    EXPECT_EQ(seat.serviceBrakes.back().left, 3100);
}

} // namespace

} // namespace inspline
