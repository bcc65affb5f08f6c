#include "config/control_settings.h"
#include "config/registry_settings.h"
#include "fake_seat.h"
#include "stations/side_slip_station.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace inspline {

namespace {

class SideSlip : public ::testing::Test {
protected:
    void SetUp() override {
        controlSettings.guidance.text(Guidance::crossSlipPlate) = "Drive on";
        controlSettings.guidance.text(Guidance::sideSlip) = "Side slip";
        controlSettings.thresholds.axleWeightLimit = 100;
        registrySettings.heartbeat = 100;
        // One raw step is one kg on the weigher, one 0.1 m/km on the plate.
        registrySettings.XScaleL = 1000;
        registrySettings.SScale = 100;
        registrySettings.Polarity = 1;
        seat.zeros.sideSlip = 123;
        seat.zeros.weighLeft = 100;
        seat.booked.plate = "AB123";
        seat.booked.plan[sideSlipPos] = 1;
        seat.booked.plan[endPos] = 1;
        seat.booked.plan[noTestPos] = 1;
        seat.pos = sideSlipPos;
        station.enter();
    }

    // An 'S' line: the plate deflected by slip (0.1 m/km) and the weigher behind it loaded
    // with kg, over the zeros of the test.
    static std::string sLine(int slip, int kg) {
        char text[32];
        std::snprintf(text, sizeof text, "S%04d%04d\n", 123 + slip, 100 + kg);
        return text;
    }
    std::string unread() const {
        return {seat.rx.begin() + static_cast<std::ptrdiff_t>(seat.parsePos), seat.rx.end()};
    }

    FakeSeat seat;
    SideSlipStation station{seat};
};

TEST_F(SideSlip, EntryShowsTheWindowAndStartsThePlate) {
    EXPECT_EQ(seat.sent, "c");
    EXPECT_TRUE(seat.sideSlipWindow.open_);
    EXPECT_EQ(seat.sideSlipWindow.prompt, "Drive on");
    EXPECT_EQ(seat.sideSlipWindow.value, "0.0 m/km");
    EXPECT_EQ(seat.guidance, (std::vector<std::string>{"AB123 | Drive on"}));
}

TEST_F(SideSlip, KeepsTheFirstReadingOfLargestMagnitude) {
    const struct {
        std::int32_t polarity;
        int slip;
        const char* shown;
    } steps[] = {
        {1, -25, "-2.5m/km"}, {1, 20, "-2.5m/km"},  {1, 25, "-2.5m/km"}, // a tie keeps the first
        {1, -26, "-2.6m/km"}, {-1, 27, "-2.7m/km"},                      // the sign reversed
        {-1, -30, "3.0m/km"},
    };
    for (const auto& s : steps) {
        registrySettings.Polarity = s.polarity;
        seat.arrive(station, sLine(s.slip, 0));
        EXPECT_EQ(seat.sideSlipWindow.value, s.shown) << s.slip;
    }
    EXPECT_TRUE(seat.sideSlips.empty());
    seat.arrive(station, sLine(0, 101));
    ASSERT_EQ(seat.sideSlips.size(), 1u);
    EXPECT_EQ(seat.sideSlips[0].tenths, 30);
}

TEST_F(SideSlip, TheWeigherPastTheLimitTakesTheResultOnItsOwnLine) {
    seat.arrive(station, sLine(-12, 100)); // exactly the axle weight limit
    EXPECT_TRUE(seat.sideSlips.empty());
    seat.ticks = 40;
    const std::string rest = sLine(-50, 500);
    seat.arrive(station, sLine(-30, 101) + rest);
    ASSERT_EQ(seat.sideSlips.size(), 1u);
    EXPECT_EQ(seat.sideSlips[0].axle, 1);
    EXPECT_EQ(seat.sideSlips[0].tenths, -30) << "the line that ends the test still counts";
    EXPECT_EQ(seat.phaseStart, 40u);
    EXPECT_EQ(unread(), rest);
    EXPECT_EQ(seat.sideSlipWindow.prompt, "SideSlip -3.0m/km");
    EXPECT_EQ(seat.line2, "Side slip -3.0m/km");
    EXPECT_EQ(seat.sent, "cI");
    EXPECT_TRUE(station.resume()) << "a board lost from now on measures nothing again";

    // The rear axle on the plate: one line per arrival is still read, but the stored value
    // stays what the window and the screen show.
    const std::string later = sLine(-60, 0);
    seat.arrive(station, later);
    EXPECT_EQ(unread(), later);
    EXPECT_EQ(seat.sideSlips.size(), 1u);
    EXPECT_EQ(seat.line2, "Side slip -3.0m/km");
    EXPECT_EQ(seat.sent, "cII");
}

TEST_F(SideSlip, AnUncalibratedPlateStoresZero) {
    registrySettings.SScale = 0;
    seat.arrive(station, sLine(40, 0) + sLine(0, 101));
    ASSERT_EQ(seat.sideSlips.size(), 1u);
    EXPECT_EQ(seat.sideSlips[0].tenths, 0);
    EXPECT_EQ(seat.sideSlipWindow.prompt, "SideSlip 0.0m/km");
}

TEST_F(SideSlip, TheWindowClosesOnTheFirstTickAtOrAfterOnePointTwoSeconds) {
    const struct {
        std::uint32_t heartbeat;
        int ticksBefore;              // ticks after the result that still show it
    } cases[] = {{100, 119}, {7, 8}}; // 1.2 x 7 = 8.4: the ninth tick
    for (const auto& c : cases) {
        registrySettings.heartbeat = c.heartbeat;
        seat.pos = sideSlipPos;
        station.enter();
        seat.arrive(station, sLine(5, 200));
        seat.tick(station, c.ticksBefore);
        EXPECT_EQ(seat.pos, sideSlipPos) << c.heartbeat;
        EXPECT_TRUE(seat.sideSlipWindow.open_);
        seat.tick(station);
        EXPECT_EQ(seat.pos, endPos) << c.heartbeat;
        EXPECT_FALSE(seat.sideSlipWindow.open_);
    }
}

} // namespace

} // namespace inspline
