/*
 * Checks how the calibration view stations turn controller text into shown readings. A rounding
 * helper is tested first, then the side-slip, weigher and brake stations, each fed text through a
 * FakeSeat and judged by the calibration window text and the guidance line. Every test writes the
 * global registrySettings fields it relies on before its first arrival, because those values stay
 * set from one test to the next. Cases run in order against one station, so a later expectation
 * can depend on what the station kept from earlier arrivals, as the side-slip station's last good
 * reading does.
 */
#include "config/registry_settings.h"
#include "fake_seat.h"
#include "stations/calibration_views.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace inspline {

namespace {

// Rounding goes up once the remainder reaches half the step in whole numbers. For 7 with step 5
// the remainder is 2, which equals 5/2, so it becomes 10, while 6 leaves 1 and becomes 5. With
// step 10, 14 leaves 4 and stays 10, but 15 leaves 5 and becomes 20.
TEST(CalibrationRounding, HalvesUpToTheStep) {
    const struct {
        std::int32_t v, step, rounded;
    } cases[] = {
        {6, 5, 5},
        {7, 5, 10},
        {9, 5, 10},
        {11, 5, 10},
        {12, 5, 15},
        {0, 5, 0},
        {14, 10, 10},
        {15, 10, 20},
        {7, 1, 7},
        {7, 0, 7},
        {7, -5, 7},             // no step to round to
        {INT_MAX, 10, INT_MAX}, // held at 32 bits
    };
    for (const auto& c : cases) {
        EXPECT_EQ(roundToStep(c.v, c.step), c.rounded) << c.v << " to " << c.step;
    }
}

TEST(CalibrationViews, SideSlipKeepsTheLastReadingThatEndsInDigits) {
    FakeSeat seat;
    SideSlipViewStation station{seat};
    // With zero 5000 and SScale 100, a reading 15 above the zero shows as 1.5 and one 25 below
    // shows as -2.5. The shown text drops a trailing ".0", while the guidance line keeps one
    // decimal.
    seat.zeros.sideSlip = 5000;
    registrySettings.SScale = 100;
    const struct {
        std::int32_t polarity;
        std::string arrival;
        std::string shown, guidance;
    } cases[] = {
        {1, "S5015\n", "side slip 5015 1.5", "1.5"},
        {1, "S501x\n", "side slip 5015 1.5", "1.5"}, // not digits: the last reading again
        {-1, "5015\n", "side slip 5015 -1.5", "-1.5"},
        {1, "5010\n", "side slip 5010 1", "1.0"},
        {1, "4975\n", "side slip 4975 -2.5", "-2.5"},
        {1, "5000\n", "side slip 5000 0", "0.0"},
        {1, "5020\n5030\n", "side slip 5030 3", "3.0"}, // the last line of an arrival
    };
    for (const auto& c : cases) {
        // Polarity is set before each arrival and flips the sign of the reading, as the -1 case
        // turns 1.5 into -1.5.
        registrySettings.Polarity = c.polarity;
        seat.arrive(station, c.arrival);
        EXPECT_EQ(seat.calibrationWindow.shown, c.shown) << c.arrival;
        EXPECT_EQ(seat.line1, c.guidance) << c.arrival;
    }
    // Counted after the loop so the incomplete arrival below can be compared against it.
    const std::size_t shownTimes = seat.guidance.size();
    seat.arrive(station, "50");
    EXPECT_EQ(seat.guidance.size(), shownTimes) << "no complete line: nothing shown";
    EXPECT_EQ(shownTimes, std::size(cases)) << "once per arrival";

    registrySettings.Polarity = 1;
    registrySettings.SScale = 0;
    seat.arrive(station, "9999\n");
    EXPECT_EQ(seat.calibrationWindow.shown, "side slip 9999 0")
        << "a scale factor of 0 reads nothing";
}

TEST(CalibrationViews, WeighersShowRawAndRoundedLoads) {
    FakeSeat seat;
    WeigherViewStation station{seat};
    // In the first case, 106 minus the left zero 100 and 206 minus the right zero 200 both give 6,
    // which rounds to 5 with roundw 5. In the second, 7 and 9 both round up to 10 because their
    // remainders reach 2.
    seat.zeros.weighLeft = 100;
    seat.zeros.weighRight = 200;
    registrySettings.XScaleL = 1000; // one raw step is one kg
    registrySettings.XScaleR = 1000;
    registrySettings.roundw = 5;
    const struct {
        std::int32_t dedicWeigher;
        std::string arrival;
        std::string shown, guidance;
    } cases[] = {
        {1, "X01060206\n", "weighers 106 206 5 5", "5"},            // 6 kg
        {1, "X01070209\n", "weighers 107 209 10 10", "10"},         // 7 and 9 kg
        {0, "X01120211\n", "weighers 112 211 15 10", "15      10"}, // 12 and 11 kg
        {0, "X00500100\n", "weighers 50 100 0 0", "0       0"},     // below the zeros
    };
    for (const auto& c : cases) {
        // With dedicWeigher 1 the guidance line carries a single load; with 0 it carries both, the
        // first padded to eight columns.
        registrySettings.dedicWeigher = c.dedicWeigher;
        seat.arrive(station, c.arrival);
        EXPECT_EQ(seat.calibrationWindow.shown, c.shown) << c.arrival;
        EXPECT_EQ(seat.line1, c.guidance) << c.arrival;
    }
    // Left scale 0 gives 0, while the right reading of 999 less its zero of 200 is 799, whose
    // remainder 4 reaches 2 and rounds up to 800.
    registrySettings.XScaleL = 0;
    seat.arrive(station, "X09990999\n");
    EXPECT_EQ(seat.calibrationWindow.shown, "weighers 999 999 0 800")
        << "a scale factor of 0 reads nothing";

    // Clearing the received text and the parse position makes the short reading the only data the
    // next arrival sees.
    seat.rx.clear();
    seat.parsePos = 0;
    const std::size_t shownTimes = seat.guidance.size();
    seat.arrive(station, "0999\n");
    EXPECT_EQ(seat.calibrationWindow.shown, "weighers 999 999 0 800")
        << "fewer than eight bytes in the data: skipped";
    EXPECT_EQ(seat.guidance.size(), shownTimes);
}

TEST(CalibrationViews, BrakesShowTheAbsoluteForce) {
    FakeSeat seat;
    BrakeViewStation station{seat};
    // Left 900 is 100 below its zero and, at scale 10000, shows 100. Right 1060 is 60 above its
    // zero and, at twice that scale, shows 30. Both are already multiples of roundn 10.
    seat.zeros.brakeLeft = 1000;
    seat.zeros.brakeRight = 1000;
    registrySettings.BScaleL = 10000;
    registrySettings.BScaleR = 20000;
    registrySettings.roundn = 10;
    seat.arrive(station, "Z09001060\n"); // left 100 below its zero, right 60 above
    EXPECT_EQ(seat.calibrationWindow.shown, "brakes 900 1060 100 30");
    EXPECT_EQ(seat.line1, "100     30");

    registrySettings.BScaleL = 0;
    registrySettings.roundn = 0;
    // Right 1067 is 67 above its zero; at the doubled scale that gives 33 with the half dropped,
    // and roundn 0 leaves it there.
    seat.arrive(station, "Z09001067\n");
    EXPECT_EQ(seat.calibrationWindow.shown, "brakes 900 1067 0 33")
        << "a scale factor of 0 reads 0; a step below 2 leaves the value unrounded";
}

} // namespace

} // namespace inspline
