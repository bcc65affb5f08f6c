/*
 * Runs TestStartStation against a FakeSeat, with a LateParkCheck built on the same seat and also
 * handed to the station. Entering the station sends 6 and S with a pause and drops any deferred
 * late-park check. Each later arrival, fed through seat.arrive, either answers the pending zero
 * request or sends the next one, filling seat.zeros in the order side slip, brakes, weighers.
 * After the weigher reply, the next arrival sends I, empties the receive buffer and advances the
 * seat to the side-slip position.
 */
#include "fake_seat.h"
#include "stations/late_park_check.h"
#include "stations/test_start_station.h"

#include <gtest/gtest.h>

#include <string>

namespace inspline {

namespace {

class TestStart : public ::testing::Test {
protected:
    // Books the four positions the station steps between and starts the seat at the start
    // position, so each test begins at the station's own step.
    void SetUp() override {
        for (std::int32_t pos : {startPos, sideSlipPos, endPos, noTestPos}) {
            seat.booked.plan[static_cast<std::size_t>(pos)] = 1;
        }
        seat.pos = startPos;
    }

    static std::string zerosText(const ZeroReadings& z) {
        return std::to_string(z.sideSlip) + " " + std::to_string(z.brakeLeft) + " " +
               std::to_string(z.brakeRight) + " " + std::to_string(z.weighLeft) + " " +
               std::to_string(z.weighRight);
    }

    FakeSeat seat;
    LateParkCheck lateParkCheck{seat};
    // Declared after seat and lateParkCheck, so both are already constructed when the station is
    // given them.
    TestStartStation station{seat, lateParkCheck};
};

TEST_F(TestStart, EntryResetsTheBoardAndAsksForTheSideSlipZero) {
    // Park brake on axle 2, a weighing after it: the check waits.
    seat.booked.plan[15] = 1;
    seat.booked.plan[16] = 1;
    lateParkCheck.defer(15);
    ASSERT_TRUE(lateParkCheck.awaitingWeights());

    station.enter();
    EXPECT_FALSE(lateParkCheck.awaitingWeights()) << "a new test";
    EXPECT_EQ(seat.sent, "6S");
    EXPECT_EQ(seat.paused, 100u) << "the pause between 6 and S";
    EXPECT_EQ(seat.advances, 0);
}

// Arrivals pile up in the seat's buffer: "S0001" waits for its line end, and the next arrival
// completes it. The last complete line, "xxS01230456", then gives the side slip 123, and the
// earlier line is ignored. In these steps a line whose letter does not match the request changes
// nothing, and each next request goes out on the arrival after the reply.
TEST_F(TestStart, ZeroQueryTakesEachReplyFromTheLastLineOfAnArrival) {
    station.enter();
    seat.sent.clear();
    const struct {
        std::string arrival;
        std::string sent;
        std::string zeros; // side slip, brakes, weighers afterwards
    } steps[] = {
        {"S00000000\n", "S", "0 0 0 0 0"}, // the reply to the entry's S asks once more
        {"X00070008\n", "", "0 0 0 0 0"},  // an X line while waiting for S
        {"S0123045x\n", "", "0 0 0 0 0"},  // seven digits
        {"S0001", "", "0 0 0 0 0"},        // no complete line
        {"0002\nxxS01230456\n", "", "123 0 0 0 0"},
        {"B00", "Z", "123 0 0 0 0"},       // the next request goes out on any arrival
        {"200030\n", "", "123 20 30 0 0"}, // completed by the next arrival
        {"noise\n", "X", "123 20 30 0 0"},
        {"X01000200\nS00000000\n", "", "123 20 30 0 0"}, // only the last line counts
        {"X01000200\n", "", "123 20 30 100 200"},
    };
    for (const auto& s : steps) {
        seat.sent.clear();
        seat.arrive(station, s.arrival);
        EXPECT_EQ(seat.sent, s.sent) << s.arrival;
        EXPECT_EQ(zerosText(seat.zeros), s.zeros) << s.arrival;
        EXPECT_EQ(seat.advances, 0) << s.arrival;
    }

    // Any arrival after the weigher reply ends the query, so the values in this S line are not
    // taken as zeros.
    seat.sent.clear();
    seat.arrive(station, "S09990999\n");
    EXPECT_EQ(seat.sent, "I");
    EXPECT_EQ(seat.paused, 200u);
    EXPECT_TRUE(seat.rx.empty()) << "what came is discarded";
    EXPECT_EQ(seat.parsePos, 0u);
    EXPECT_EQ(seat.advances, 1);
    EXPECT_EQ(seat.pos, sideSlipPos);
    EXPECT_EQ(zerosText(seat.zeros), "123 20 30 100 200") << "the query is over";
}

// Re-entering drops the progress made so far: the brake line that follows is taken as the answer
// to the fresh S and only sends another S.
TEST_F(TestStart, EnteringAgainStartsTheQueryOver) {
    station.enter();
    for (const char* arrival : {"\n", "S01230456\n", "\n"}) {
        seat.arrive(station, arrival);
    }
    ASSERT_EQ(seat.sent, "6SSZ");
    station.enter();
    seat.arrive(station, "B00200030\n");
    EXPECT_EQ(seat.sent, "6SSZ6SS") << "asks for the side slip first again";
    EXPECT_EQ(seat.zeros.brakeLeft, 0);
}

} // namespace

} // namespace inspline
