/*
 * Unit tests of the brake measurement pieces without the line. Board value lines become force
 * pairs through the zero, the scale and the compensation share. Rolling resistance is averaged
 * over a window of pairs and its largest value is kept. The brake curve is a fixed ring read
 * oldest first. Tests that set global registry settings restore them at the end.
 */
#include "comm/line_controller.h"
#include "config/registry_settings.h"
#include "line/zero_readings.h"
#include "stations/brake_curve.h"
#include "stations/brake_forces.h"
#include "stations/rolling_resistance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace inspline {

// Lets gtest print a ForcePair as "(left, right)" in failure messages.
void PrintTo(const ForcePair& forces, std::ostream* out) {
    *out << "(" << forces.left << ", " << forces.right << ")";
}

namespace {

// Builds a ControllerLine over the text's bytes. The second argument is the index of the last
// byte, which is the newline in every case.
ForcePair forcesOf(const std::string& text, const ZeroReadings& zeros) {
    const std::vector<std::uint8_t> data(text.begin(), text.end());
    return brakeForcesOf(ControllerLine(data, data.size() - 1), zeros);
}

TEST(BrakeForces, ValueLinesAreRaisedToTheZeroScaledAndCompensated) {
    const struct {
        const char* label;
        const char* line;
        std::int32_t zeroL, zeroR, scaleL, scaleR;
        float a;
        ForcePair expected;
    } cases[] = {
        {"left larger", "B10000800\n", 0, 0, 9050, 9050, 0.1f, {980, 818}},
        {"right larger", "B08001000\n", 0, 0, 9050, 9050, 0.1f, {820, 982}},
        {"no share", "B10000800\n", 0, 0, 9050, 9050, 0.0f, {1000, 800}},
        {"equal forces", "B05000500\n", 0, 0, 9050, 9050, 0.29f, {500, 500}},
        {"from the zero", "B11001100\n", 100, 0, 10000, 9050, 0.0f, {905, 1100}},
        {"below the zero", "B00501100\n", 100, 0, 10000, 9050, 0.0f, {0, 1100}},
        {"a scale of 0 reads 0", "xxB11001100\n", 0, 0, 0, 9050, 0.0f, {0, 1100}},
        {"the letter is not tested", "Q00100020\n", 0, 0, 9050, 9050, 0.0f, {10, 20}},
    };
    for (const auto& c : cases) {
        ZeroReadings zeros;
        zeros.brakeLeft = c.zeroL;
        zeros.brakeRight = c.zeroR;
        registrySettings.BScaleL = c.scaleL;
        registrySettings.BScaleR = c.scaleR;
        registrySettings.adjratio = c.a;
        EXPECT_EQ(forcesOf(c.line, zeros), c.expected) << c.label;
    }
    // The registry settings are global, so they are reset for other tests.
    registrySettings.BScaleL = registrySettings.BScaleR = 10000;
    registrySettings.adjratio = 0;
}

TEST(RollingResistance, AveragesOverResCountPairs) {
    const struct {
        std::int32_t resCount;
        int readings; // of (100, 60)
        ForcePair expected;
    } cases[] = {
        {20, 10, {50, 30}}, {20, 20, {100, 60}}, {20, 45, {100, 60}},
        {1, 1, {100, 60}},  {0, 1, {100, 60}}, // no division by zero: the latest pair
        {-3, 1, {100, 60}},
    };
    for (const auto& c : cases) {
        registrySettings.resCount = c.resCount;
        RollingResistance resistance;
        resistance.clearHistory();
        ForcePair averaged;
        for (int i = 0; i < c.readings; ++i) {
            averaged = resistance.take({100, 60});
        }
        EXPECT_EQ(averaged, c.expected) << c.resCount << " " << c.readings;
        EXPECT_EQ(resistance.sumLeft(), 100.0f * std::min(c.readings, std::max(c.resCount, 1)));
        EXPECT_EQ(resistance.largest(), c.expected) << c.resCount << " " << c.readings;
    }
    registrySettings.resCount = 20;
}

TEST(RollingResistance, ASmallAverageIsStoredAsMeasured) {
    registrySettings.resCount = 20;
    RollingResistance resistance;
    resistance.clearHistory();
    ForcePair averaged;
    for (int i = 0; i < 20; ++i) {
        averaged = resistance.take({4, 5});
    }
    // Small values are stored as measured and not dropped to zero.
    EXPECT_EQ(averaged, (ForcePair{4, 5}));
    resistance.clearHistory();
    EXPECT_EQ(resistance.take({0, 0}), (ForcePair{0, 0})) << "a free axle";
    // clearHistory resets the average but keeps the largest pair. Only clearLargest resets it.
    EXPECT_EQ(resistance.largest(), (ForcePair{4, 5})) << "kept over a cleared history";
    resistance.clearLargest();
    EXPECT_EQ(resistance.largest(), (ForcePair{0, 0}));
}

TEST(BrakeCurve, TheCurveRunsOldestFirstAndStartsWithZerosUntilTheRingIsFull) {
    BrakeCurve curve;
    for (std::int32_t v = 1; v <= 3; ++v) {
        curve.push({v, -v});
    }
    std::vector<std::int32_t> left = curve.left();
    ASSERT_EQ(left.size(), brakeRingSize);
    // The ring holds brakeRingSize entries, 700 here: 697 zeros and then the three pushes.
    EXPECT_EQ(std::count(left.begin(), left.end(), 0), 697);
    EXPECT_EQ(std::vector<std::int32_t>(left.begin() + 697, left.end()),
              (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(curve.right()[699], -3);

    // 702 pushes into 700 places overwrite the two oldest.
    for (std::int32_t v = 4; v <= 702; ++v) {
        curve.push({v, 0});
    }
    left = curve.left();
    EXPECT_EQ(left.front(), 3) << "1 and 2 were overwritten";
    EXPECT_EQ(left.back(), 702);

    curve.clear();
    EXPECT_EQ(curve.left(), std::vector<std::int32_t>(brakeRingSize, 0));
    curve.push({9, 8});
    left = curve.left();
    EXPECT_EQ(left.back(), 9) << "the newest last";
    EXPECT_EQ(std::count(left.begin(), left.end(), 0), 699);
}

} // namespace

} // namespace inspline
