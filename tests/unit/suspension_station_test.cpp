/*
 * Drives SuspensionStation through FakeSeat to check how a wheel's suspension run is entered,
 * sampled, ended and stored. The fixture books a plan of wheel positions, sets the axles' static
 * loads and the plates' zeros, and makes every advance of the seat onto a planned wheel call
 * enter() again, so one arrive() carrying an end line can take a test on to the next wheel.
 * Samples are fed as raw weigher lines. The tests then read what the seat was sent, the window it
 * shows, each wheel's stored SuspensionResult and LatestLoads. absorbImbalance is also checked on
 * its own.
 */
#include "config/control_settings.h"
#include "config/registry_settings.h"
#include "fake_seat.h"
#include "stations/latest_loads.h"
#include "stations/suspension_station.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace inspline {

namespace {

class Suspension : public ::testing::Test {
protected:
    void SetUp() override {
        controlSettings.guidance.text(Guidance::suspensionTest) = "Shaking";
        // One raw step is one kg on both plates.
        registrySettings.XScaleL = 1000;
        registrySettings.XScaleR = 1000;
        // Raw lines read as zero plus kg, so 250 kg arrives as 0350 on the left plate and as 0450
        // on the right one.
        seat.zeros.weighLeft = 100;
        seat.zeros.weighRight = 200;
        seat.booked.plate = "AB123";
        // Positions 7 and 8 are axle 1's left and right wheels, and 12 and 13 are axle 2's,
        // matching the static loads set next.
        plan({7, 8, 12, 13});
        setStaticLoads(300, 250, 400, 350);
        // The line enters the next wheel's run as the plan reaches it.
        seat.onAdvance = [this] {
            // Only positions listed in suspensionPos restart the station, so advancing to endPos
            // after the last wheel enters no new run.
            if (std::find(suspensionPos.begin(), suspensionPos.end(), seat.pos) !=
                suspensionPos.end()) {
                station.enter();
            }
        };
    }

    void plan(std::initializer_list<std::int32_t> wheels) {
        seat.booked.plan.fill(0);
        // The end and no-test positions are marked in every plan, besides the wheels asked for.
        for (std::int32_t pos : {endPos, noTestPos}) {
            seat.booked.plan[static_cast<std::size_t>(pos)] = 1;
        }
        for (std::int32_t pos : wheels) {
            seat.booked.plan[static_cast<std::size_t>(pos)] = 1;
        }
    }

    // A wheel's ratio is its lowest sample in percent of this static load: 180 kg on axle 1's 300
    // kg left wheel gives 60.0%.
    void setStaticLoads(int l1, int r1, int l2, int r2) {
        seat.booked.loads.wheelLeft[1] = l1;
        seat.booked.loads.wheelRight[1] = r1;
        seat.booked.loads.wheelLeft[2] = l2;
        seat.booked.loads.wheelRight[2] = r2;
    }

    // The first wheel's run started; what was sent and stored is cleared.
    void start() {
        seat.sent.clear();
        // suspensionPos[0] is the first wheel position, 7 wherever the tests check seat.pos.
        seat.pos = suspensionPos[0];
        station.enter();
        // Entering a left wheel sends Ia, which is cleared so each test sees only the sends that
        // follow.
        ASSERT_EQ(seat.sent, "Ia");
        seat.sent.clear();
        seat.suspensions.clear();
    }

    // Short number lines of the loads in kg over the zero of the wheel's plate (left 100,
    // right 200).
    static std::string samples(const std::vector<int>& kg, int zero = 100) {
        // Each load becomes a four-digit raw line: -2 kg over the left zero of 100 gives 0098, and
        // 50 kg over the right zero of 200 gives 0250.
        std::string text;
        for (int v : kg) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "%04d\n", zero + v);
            text += buffer;
        }
        return text;
    }

    std::string unread() const {
        // The bytes after parsePos are the ones the station has not consumed yet.
        return {seat.rx.begin() + static_cast<std::ptrdiff_t>(seat.parsePos), seat.rx.end()};
    }

    FakeSeat seat;
    LatestLoads latestLoads;
    SuspensionStation station{seat, latestLoads};
};

TEST_F(Suspension, EntriesShowTheWheelUnderTest) {
    plan({7, 8});
    seat.pos = 7;
    const std::string earlier = "0150\n";
    // A line that is already waiting when the run starts must not count as a sample, so enter()
    // moves parsePos past it.
    seat.rx.assign(earlier.begin(), earlier.end());
    station.enter();
    EXPECT_EQ(seat.sent, "Ia");
    EXPECT_EQ(seat.paused, 100u);
    EXPECT_EQ(seat.parsePos, earlier.size()) << "what came before is skipped";
    EXPECT_EQ(latestLoads.left, 300);
    EXPECT_EQ(latestLoads.right, 250);
    EXPECT_TRUE(seat.suspensionWindow.open);
    EXPECT_FALSE(seat.suspensionWindow.weighing);
    EXPECT_EQ(seat.suspensionWindow.prompt, "Shaking");
    EXPECT_EQ(seat.suspensionWindow.ratioLeft, "100%");
    // The axis top is twice the static load in the curve's unit (kg times 9.8 times 0.001): 300 kg
    // gives 5.88.
    EXPECT_DOUBLE_EQ(seat.suspensionWindow.axisTop, 300 * 19.6 * 0.001);
    EXPECT_EQ(seat.guidance, (std::vector<std::string>{"AB123 | Shaking"}));

    // Set by hand so the test can see that entering the right wheel leaves the left ratio alone.
    seat.suspensionWindow.ratioLeft = "60.0%";
    seat.arrive(station, "usp\n");
    EXPECT_EQ(seat.pos, 8);
    EXPECT_TRUE(seat.suspensionWindow.curveLeft.empty());
    ASSERT_EQ(seat.suspensions.size(), 1u);
    // With no samples the minimum keeps the static load, so the ratio is 300 / 300 = 100%.
    EXPECT_FLOAT_EQ(*seat.suspensions[0].ratio, 100.0f) << "the lowest load starts at 300";
    EXPECT_EQ(seat.sent, "Iab");
    EXPECT_EQ(seat.paused, 100u) << "no pause before a right wheel";
    EXPECT_EQ(seat.suspensionWindow.ratioLeft, "60.0%") << "the left wheel's ratio stays";
    EXPECT_EQ(seat.suspensionWindow.ratioRight, "100%");
    EXPECT_DOUBLE_EQ(seat.suspensionWindow.axisTop, 250 * 19.6 * 0.001);

    // A 250 kg sample on the right plate equals its 250 kg static load and keeps 100%; the plan
    // then leads to endPos.
    seat.arrive(station, samples({250}, 200) + "usp\n");
    ASSERT_EQ(seat.suspensions.size(), 2u);
    EXPECT_FLOAT_EQ(*seat.suspensions[1].ratio, 100.0f) << "the lowest load starts at 250";
    EXPECT_EQ(seat.pos, endPos);
}

TEST_F(Suspension, SamplesDrawTheCurveAndTheSeriesStopsAtTheFirstZero) {
    start();
    const struct {
        int kg;
        const char* ratio; // shown for the left wheel afterwards
    } steps[] = {
        {250, "83.3%"}, {4, "83.3%"}, // below 5 kg: drawn and stored, never the minimum
        {-2, "83.3%"},                // below the zero: negative
        {0, "83.3%"},                 // ends the stored series
        {180, "60.0%"},
    };
    // A weigher line still on its way from the weighing is no sample.
    seat.arrive(station, "X01800150\n");
    // Every sample is drawn at once. The ratio follows the lowest sample of 5 kg or more against
    // 300 kg, so 250 gives 83.3%, and 180 still gives 60.0% even though it comes after the zero.
    for (const auto& s : steps) {
        seat.arrive(station, samples({s.kg}));
        EXPECT_EQ(seat.suspensionWindow.ratioLeft, s.ratio) << s.kg;
    }
    const std::vector<FakeSeat::SuspensionWindow::Point>& points = seat.suspensionWindow.curveLeft;
    ASSERT_EQ(points.size(), 5u);
    // A negative load is drawn as it is: -2 kg times 9.8 times 0.001.
    EXPECT_DOUBLE_EQ(points[2].load, -2 * 9.8 * 0.001);
    // The fifth point lies four sample steps after the first one.
    EXPECT_FLOAT_EQ(static_cast<float>(points[4].seconds), 4 * 0.001944444f);
    EXPECT_TRUE(seat.suspensionWindow.curveRight.empty());
    EXPECT_TRUE(seat.suspensions.empty());
    EXPECT_EQ(seat.pos, 7);

    seat.arrive(station, "usp\n");
    ASSERT_EQ(seat.suspensions.size(), 1u);
    const SuspensionResult& stored = seat.suspensions[0];
    EXPECT_EQ(stored.wheel, 0u);
    EXPECT_FLOAT_EQ(*stored.ratio, 60.0f);
    // The zero and the 180 after it are left out of the series, yet the stored ratio still uses
    // 180.
    EXPECT_EQ(stored.series, (std::vector<std::int16_t>{250, 4, -2}));
    EXPECT_FALSE(stored.imbalance);
    EXPECT_EQ(seat.pos, 8);
}

TEST_F(Suspension, OnlyWheelsOfAtLeast81KgAreRated) {
    const struct {
        int load;
        bool rated;
    } cases[] = {{80, false}, {81, true}};
    for (const auto& c : cases) {
        setStaticLoads(c.load, 250, 400, 350);
        start();
        seat.arrive(station, samples({50}) + "usp\n");
        EXPECT_EQ(seat.sent, "b") << c.load;
        ASSERT_EQ(seat.suspensions.size(), 1u);
        const SuspensionResult& stored = seat.suspensions[0];
        EXPECT_EQ(stored.ratio.has_value(), c.rated) << c.load;
        if (c.rated) {
            // 50 kg against 81 kg gives about 61.7%.
            EXPECT_FLOAT_EQ(*stored.ratio, 50 * 100.0f / 81);
        }
        EXPECT_EQ(stored.series, std::vector<std::int16_t>{50}) << c.load;
    }
}

TEST_F(Suspension, TheLastWheelGivesBothImbalances) {
    // An earlier vehicle rated every wheel at 70 %.
    setStaticLoads(100, 100, 100, 100);
    start();
    seat.arrive(station, samples({70}) + "usp\n");
    seat.arrive(station, samples({70}, 200) + "usp\n");
    seat.arrive(station, samples({70}) + "usp\n");
    seat.arrive(station, samples({70}, 200) + "usp\n");
    ASSERT_EQ(seat.suspensions.size(), 4u);
    ASSERT_TRUE(seat.suspensions[3].imbalance);
    // Equal ratios on each axle give an imbalance of 0.
    EXPECT_EQ(*seat.suspensions[3].imbalance, (std::array<double, 2>{0, 0}));

    setStaticLoads(300, 250, 80, 50); // the second axle too light to be rated
    start();
    seat.arrive(station, samples({180}) + "usp\n");
    seat.arrive(station, samples({125}, 200) + "usp\n");
    seat.arrive(station, samples({40}) + "usp\n");
    seat.arrive(station, samples({30}, 200) + "usp\n");
    EXPECT_EQ(seat.pos, endPos);
    EXPECT_EQ(seat.sent, "bIab");
    const struct {
        std::size_t wheel;
        std::optional<float> ratio;
        std::int16_t sample;
    } runs[] = {{0, 60.0f, 180}, {1, 50.0f, 125}, {2, std::nullopt, 40}, {3, std::nullopt, 30}};
    ASSERT_EQ(seat.suspensions.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const SuspensionResult& stored = seat.suspensions[i];
        EXPECT_EQ(stored.wheel, runs[i].wheel);
        EXPECT_EQ(stored.ratio, runs[i].ratio) << i;
        EXPECT_EQ(stored.series, std::vector<std::int16_t>{runs[i].sample}) << i;
        // Only the plan's last wheel carries the imbalances, one for each axle.
        EXPECT_EQ(stored.imbalance.has_value(), i == 3) << i;
    }
    const std::array<double, 2> imbalance = *seat.suspensions[3].imbalance;
    // absorbImbalance(60, 50) is 10 in percent of 60, about 16.7.
    EXPECT_NEAR(imbalance[0], 100.0 / 6, 1e-5);
    EXPECT_EQ(imbalance[1], 100) << "the earlier vehicle's ratios are not this one's";
}

TEST_F(Suspension, ARunWithoutItsEndStopsAfter5901SamplesUnstored) {
    start();
    // With 5903 samples and no end line, 5901 are drawn, the 5902nd ends the run, and the last
    // stays unread.
    seat.arrive(station, samples(std::vector<int>(5903, 150)));
    EXPECT_EQ(seat.suspensionWindow.curveLeft.size(), 5901u);
    EXPECT_EQ(unread(), samples({150})) << "the line that finds the run too long is taken";
    EXPECT_EQ(seat.pos, 8);
    EXPECT_TRUE(seat.suspensions.empty());
}

TEST_F(Suspension, TheSeriesHoldsAtMost5500Loads) {
    start();
    // The curve shows every sample, while the stored series is cut at 5500.
    seat.arrive(station, samples(std::vector<int>(5600, 150)) + "usp\n");
    ASSERT_EQ(seat.suspensions.size(), 1u);
    EXPECT_EQ(seat.suspensions[0].series, std::vector<std::int16_t>(5500, 150));
    EXPECT_EQ(seat.suspensionWindow.curveLeft.size(), 5600u);
}

// The imbalance is the absolute difference over the larger ratio times 100, and 100 when the
// larger ratio is under 1%: 1 and 0 give 100, and 0 and 0 give 100 too.
TEST(AbsorbImbalance, IsTheDifferenceInPercentOfTheLargerRatio) {
    const struct {
        float left, right;
        double x;
    } cases[] = {
        {60, 50, 100.0 / 6}, {50, 60, 100.0 / 6}, {50, 50, 0},       {1, 0, 100},
        {0, 40, 100},        {0, 0, 100},         {0.9f, 0.5f, 100}, // no ratio of 1 % or more
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(absorbImbalance(c.left, c.right), c.x, 1e-5) << c.left << " " << c.right;
    }
}

} // namespace

} // namespace inspline
