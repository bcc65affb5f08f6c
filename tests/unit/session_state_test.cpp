#include "line/booked_test.h"
#include "line/session_state.h"

#include <gtest/gtest.h>

#include <set>

namespace inspline {

namespace {

// A line starts with no test at any position, and a test starts with nothing planned.
TEST(SessionState, StartValues) {
    const LineSession session;
    EXPECT_EQ(session.ticks, 0u);
    EXPECT_EQ(session.phaseStart, 0u);
    EXPECT_EQ(session.position, noTestPos);
    const BookedTest test;
    EXPECT_EQ(test.plan, decltype(test.plan){});
    EXPECT_FALSE(test.reinspection);
    EXPECT_EQ(test.plate, "");
    EXPECT_EQ(test.loads.axle, (AxleLoads{}.axle));
}

TEST(SessionState, AxleOfEveryPosition) {
    // Expected axle per position 0..35.
    const std::array<std::int32_t, 36> expected{
        0,             // start of test
        1, 2, 3, 4, 5, // side slip of axles 1..5
        1, 1, 1, 1, 1, // axle 1: weighing, suspension left and right, service, park brake
        2, 2, 2, 2, 2, // axle 2: the same
        3, 3, 3,       // axle 3: weighing, service, park brake
        4, 4, 4,       // axle 4
        5, 5, 5,       // axle 5
        6, 6, 6,       // axle 6
        0, 0, 0, 0,    // reserved
        0,             // end of test
        0, 0, 0,       // calibration views
    };
    for (std::int32_t pos = 0; pos < 36; ++pos) {
        EXPECT_EQ(axleOfPosition(pos), expected[static_cast<std::size_t>(pos)]) << pos;
    }
}

TEST(SessionState, StationPositionsConcernTheirAxleAndNeverOverlap) {
    std::set<std::int32_t> seen{startPos, sideSlipPos, endPos};
    for (std::size_t i = 0; i < 6; ++i) {
        const auto axle = static_cast<std::int32_t>(i + 1);
        for (std::int32_t pos :
             {weighPosOfAxle[i], serviceBrakePosOfAxle[i], parkBrakePosOfAxle[i]}) {
            EXPECT_EQ(axleOfPosition(pos), axle) << "position " << pos;
            EXPECT_TRUE(seen.insert(pos).second) << "position " << pos << " used twice";
        }
    }
    for (std::size_t i = 0; i < suspensionPos.size(); ++i) {
        EXPECT_EQ(axleOfPosition(suspensionPos[i]), static_cast<std::int32_t>(i / 2 + 1));
        EXPECT_TRUE(seen.insert(suspensionPos[i]).second);
    }
    EXPECT_LT(*seen.rbegin(), sideSlipViewPos);
}

} // namespace

} // namespace inspline
