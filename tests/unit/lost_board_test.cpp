#include "brake_station_fixture.h"
#include "stations/brake_test.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace inspline {

namespace {

using LostBoard = BrakeStation;

// The board's port is lost while the front axle brakes: the station waits, far beyond the
// braking time, without a result; when the port is back the axle is measured again from the
// wheels on the rollers, and only that measurement is stored.
TEST_P(LostBoard, TheAxleIsMeasuredAgainFromItsStartAndOnlyThatIsStored) {
    const auto stored = [&](const char* name) {
        return raw().query("select * from workdata", {}, 1).at(0).at(name);
    };
    const auto serveUntilAway = [&](bool away) {
        return eventually([&] {
            services.pumpSynchronized();
            return main->controller.away() == away;
        });
    };
    plan({9});
    enter(9);
    EXPECT_EQ(sent(1), "B");
    toBraking({40, 30});
    line(value({2500, 2400}));
    tick();
    ASSERT_EQ(stepPhase, brakingPhase);

    board.unplug();
    ASSERT_TRUE(serveUntilAway(true));
    tick(static_cast<int>(10 * controlSettings.time4braketest * registrySettings.heartbeat));
    EXPECT_EQ(stepPos, 9);
    EXPECT_EQ(stepPhase, brakingPhase);
    for (const char* name : {"BFLAx1", "BFRAx1", "ResLAx1", "MaxDiffAx1"}) {
        EXPECT_EQ(stored(name), std::nullopt) << name;
    }

    board.plugBackIn();
    ASSERT_TRUE(serveUntilAway(false));
    EXPECT_EQ(sent(2), "IB") << "the board stopped, then the run again";
    EXPECT_EQ(stepPhase, brakeWaitPhase);
    EXPECT_EQ(brakeMeasurement.maxForceSum, 0);
    toBraking({4, 5});
    brake({{1000, 900}});
    tick(40);
    const std::pair<const char*, const char*> expected[] = {
        {"BFLAx1", "1000"}, {"BFRAx1", "900"}, {"ResLAx1", "4"}, {"ResRAx1", "5"}};
    for (const auto& [name, value] : expected) {
        EXPECT_EQ(stored(name), value) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(SQLite, LostBoard, ::testing::Values(Server::SQLite), serverName);

} // namespace

} // namespace inspline
