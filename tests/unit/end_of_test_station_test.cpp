/*
 * Drives the end-of-test and idle stations through a FakeSeat, with ticks counted by hand, and
 * checks what they show, when they advance and what the idle station sends. The fixture declares
 * the seat before the late park check and the station, so it is built before both of them are
 * built from it. registrySettings is global, so SetUp restores the heartbeat of 100 after a test's
 * loops have left it at 7. The idle test builds its own seat for each heartbeat.
 */
#include "config/control_settings.h"
#include "config/registry_settings.h"
#include "fake_seat.h"
#include "stations/end_of_test_station.h"
#include "stations/late_park_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace inspline {

namespace {

class EndOfTest : public ::testing::Test {
protected:
    // Only start, end and no-test positions are planned, so advancing from endPos lands on
    // noTestPos, as the first test expects.
    void SetUp() override {
        controlSettings.guidance.text(Guidance::testFinished) = "Thank you";
        controlSettings.guidance.text(Guidance::parkBrake) = "Park brake";
        controlSettings.guidance.text(Guidance::fail) = "Fail";
        registrySettings.heartbeat = 100;
        seat.booked.plate = "AB123";
        for (std::int32_t pos : {startPos, endPos, noTestPos}) {
            seat.booked.plan[static_cast<std::size_t>(pos)] = 1;
        }
        seat.pos = endPos;
    }

    FakeSeat seat;
    LateParkCheck lateParkCheck{seat};
    EndOfTestStation station{seat, lateParkCheck};
};

// With start UINT32_MAX - 50 and hb 100, the 101st tick leaves ticks at 50. The elapsed 50 -
// (UINT32_MAX - 50) still comes to 101 in unsigned arithmetic.
TEST_F(EndOfTest, AdvancesOnTheFirstTickPastOneHeartbeat) {
    for (std::uint32_t start : {0u, UINT32_MAX - 50}) { // the second one wraps the ticks
        for (std::uint32_t hb : {100u, 7u}) {
            registrySettings.heartbeat = hb;
            seat.pos = endPos;
            seat.advances = 0;
            seat.guidance.clear();
            seat.ticks = start;
            // Putting phaseStart 5 ticks behind lets the check below see enter() restart the
            // phase.
            seat.phaseStart = start - 5;
            station.enter();
            EXPECT_EQ(seat.phaseStart, start);
            EXPECT_EQ(seat.guidance, (std::vector<std::string>{"AB123 | Thank you"}));
            EXPECT_EQ(seat.brakeWindow.prompt, "Thank you");

            seat.brakeWindow.prompt.clear();
            seat.line2 = "shown on the brake window";
            // Elapsed equal to one heartbeat is not enough; the advance needs one tick more.
            seat.tick(station, static_cast<int>(hb));
            EXPECT_EQ(seat.advances, 0) << "e = hb, hb " << hb;
            seat.tick(station);
            EXPECT_EQ(seat.advances, 1) << "e = hb + 1, hb " << hb;
            EXPECT_EQ(seat.pos, noTestPos);
            EXPECT_EQ(seat.phaseStart, seat.ticks) << "the idle cycle counts from here";
            EXPECT_EQ(seat.brakeWindow.prompt, "shown on the brake window");
        }
    }
}

// Park brake on axle 2 of three axles, made after the weighing of axle 3 at position 16.
TEST_F(EndOfTest, ALateParkFailureIsShownBeforeTheEndText) {
    const struct {
        const char* label;
        const char* thirdAxle; // kg
        bool failed;
    } cases[] = {
        {"fails", "1400", true},  // 5700 N on 3200 kg: 18.2 %
        {"passes", "100", false}, // 5700 N on 1900 kg: 30.6 %
    };
    for (const auto& c : cases) {
        // Positions 15 and 16 are planned, and bit 1 of parkBrakeAxles selects the second of the
        // three axles.
        seat.booked.plan[15] = 1;
        seat.booked.plan[16] = 1;
        seat.booked.parkBrakeAxles = 0b10;
        seat.booked.axleCount = 3;
        seat.vehicleRow = DbRow{{"AxleWeight1", "900"},
                                {"AxleWeight2", "900"},
                                {"AxleWeight3", c.thirdAxle},
                                {"PFLAx2", "2900"},
                                {"PFRAx2", "2800"}};
        // The check deferred at 15 is evaluated after the weighing at 16, and enter() then shows
        // its outcome.
        lateParkCheck.defer(15);
        lateParkCheck.afterWeighing(16);
        seat.guidance.clear();
        seat.advances = 0;
        seat.pos = endPos;

        station.enter();
        if (!c.failed) {
            EXPECT_EQ(seat.guidance, (std::vector<std::string>{"AB123 | Thank you"})) << c.label;
            continue;
        }
        EXPECT_EQ(seat.guidance, (std::vector<std::string>{"Park brake | Fail"}));
        EXPECT_EQ(seat.brakeWindow.prompt, "Fail");
        // With heartbeat 100, the failure stays for 200 ticks: after 199 ticks only its entry
        // exists, and the 200th brings the end text.
        seat.tick(station, 199);
        EXPECT_EQ(seat.guidance.size(), 1u) << "two heartbeats less one tick";
        seat.tick(station);
        EXPECT_EQ(seat.guidance.back(), "AB123 | Thank you");
        EXPECT_EQ(seat.brakeWindow.prompt, "Thank you");
        // The end text restarts the count, so as in the first test, 100 ticks give no advance and
        // the 101st advances.
        seat.tick(station, 100);
        EXPECT_EQ(seat.advances, 0) << "the end text has its own heartbeat";
        seat.tick(station);
        EXPECT_EQ(seat.advances, 1);

        seat.guidance.clear();
        seat.pos = endPos;
        // Entering again shows only the end text.
        station.enter();
        EXPECT_EQ(seat.guidance, (std::vector<std::string>{"AB123 | Thank you"}))
            << "the failure is shown once";
    }
}

// This test has no fixture, so it sets the global heartbeat itself and gets fresh ticks from a new
// seat each pass.
TEST(Idle, BlanksTheScreenSeventeenToTwentySecondsAfterStart) {
    for (std::uint32_t hb : {100u, 7u}) {
        registrySettings.heartbeat = hb;
        FakeSeat seat;
        IdleStation station{seat};
        seat.line1 = "upper";
        seat.line2 = "lower";
        const struct {
            std::uint32_t seconds;
            std::string sent, line1, line2;
        } steps[] = {{17, "I", "  ", "lower"},
                     {18, "5", "  ", "  "},
                     {19, "I", "  ", "  "},
                     {20, "5", "  ", "  "}};
        for (const auto& s : steps) {
            // Ticks up to one short of the step's time. For example, hb 100 at 17 s gives 1700 - 0
            // - 1 = 1699 ticks, and the next tick reaches 1700.
            seat.tick(station, static_cast<int>(s.seconds * hb - seat.ticks - 1));
            EXPECT_EQ(seat.sent, "") << "one tick early, " << s.seconds << " s, hb " << hb;
            if (s.seconds == 19) {
                seat.line1 = "again";
            }
            seat.tick(station);
            EXPECT_EQ(seat.sent, s.sent) << s.seconds << " s, hb " << hb;
            EXPECT_EQ(seat.guidance.back(), s.line1 + " | " + s.line2)
                << s.seconds << " s, hb " << hb;
            seat.sent.clear();
        }
        // Each step showed the guidance once.
        EXPECT_EQ(seat.guidance.size(), 4u);
        seat.tick(station, 3000);
        EXPECT_EQ(seat.sent, "") << "nothing after 20 s";
    }
}

} // namespace

} // namespace inspline
