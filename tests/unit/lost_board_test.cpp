#include "brake_line_fixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace inspline {

namespace {

class LostBoard : public BrakeLine {
protected:
    bool serveUntilAway(bool away) {
        return eventually([&] {
            services.pumpSynchronized();
            return main->controller.away() == away;
        });
    }
    // The board's port pulled, a while without it, and put back.
    void pullAndPutBack() {
        board.unplug();
        ASSERT_TRUE(serveUntilAway(true));
        tick(1000);
        board.plugBackIn();
        ASSERT_TRUE(serveUntilAway(false));
    }
    std::optional<std::string> stored(const char* name) {
        return raw().query("select * from workdata", {}, 1).at(0).at(name);
    }
};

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
    ASSERT_TRUE(measuring());

    board.unplug();
    ASSERT_TRUE(serveUntilAway(true));
    tick(static_cast<int>(10 * controlSettings.timing.brakeTestSeconds *
                          registrySettings.heartbeat));
    EXPECT_EQ(MainForm->lineSession.position, 9);
    EXPECT_TRUE(measuring());
    for (const char* name : {"BFLAx1", "BFRAx1", "ResLAx1", "MaxDiffAx1"}) {
        EXPECT_EQ(stored(name), std::nullopt) << name;
    }

    board.plugBackIn();
    ASSERT_TRUE(serveUntilAway(false));
    EXPECT_EQ(sent(2), "IB") << "the board stopped, then the run again";
    EXPECT_FALSE(measuring());
    toBraking({4, 5});
    brake({{1000, 900}});
    tick(40);
    const std::pair<const char*, const char*> expected[] = {
        {"BFLAx1", "1000"}, {"BFRAx1", "900"}, {"ResLAx1", "4"}, {"ResRAx1", "5"}};
    for (const auto& [name, value] : expected) {
        EXPECT_EQ(stored(name), value) << name;
    }
}

// Once the axle's result is stored the station carries on in its phase when the board is
// back: the next axle rolling on is not measured as this one.
TEST_P(LostBoard, AfterTheResultIsStoredNothingIsMeasuredAgain) {
    const struct {
        int ticksAfterBraking; // when the port is pulled
        ForcePair forces;
        const char* before;   // the commands so far: in the result phase, or leaving
        const char* backThen; // what the board gets when it is back
        const char* after;    // and then, until the vehicle has left
    } cases[] = {
        {100, {3000, 2900}, "B5EIT", "I", "6"},
        {200, {2500, 2450}, "B5EIT6", "I6", ""},
    };
    for (const auto& c : cases) {
        plan({9});
        enter(9);
        toBraking({40, 30});
        brake({c.forces});
        tick(c.ticksAfterBraking);
        ASSERT_EQ(sent(std::string(c.before).size()), c.before);
        ASSERT_EQ(stored("BFLAx1"), std::to_string(c.forces.left));

        pullAndPutBack();
        EXPECT_EQ(sent(std::string(c.backThen).size()), c.backThen) << c.ticksAfterBraking;
        EXPECT_FALSE(measuring());
        line(value({1200, 1100})); // the next axle
        tick(200 - c.ticksAfterBraking);
        line("BQ");
        tick();
        EXPECT_EQ(MainForm->lineSession.position, endPos) << c.ticksAfterBraking;
        EXPECT_EQ(sent(std::string(c.after).size()), c.after) << c.ticksAfterBraking;
        EXPECT_EQ(stored("BFLAx1"), std::to_string(c.forces.left)) << c.ticksAfterBraking;
        EXPECT_EQ(stored("BFRAx1"), std::to_string(c.forces.right));
    }
}

// A retest that the loss broke off starts over, its counts kept: the retests stay bounded.
TEST_P(LostBoard, ARetestBrokenOffStartsOverWithItsCountsKept) {
    plan({9});
    enter(9);
    toBraking({100, 100});
    brake({{3000, 2000}});
    tick(40);
    ASSERT_EQ(bform->promptLabel.caption(), "t20  t21");
    ASSERT_EQ(sent(5), "B5EIB");
    toBraking({100, 100});
    ASSERT_TRUE(measuring());
    sent(1);

    pullAndPutBack();
    EXPECT_EQ(sent(2), "IB");
    EXPECT_FALSE(measuring());
    toBraking({100, 100});
    brake({{3100, 2100}});
    tick(170);
    EXPECT_EQ(sent(5), "5EIT6") << "no third measurement";
    EXPECT_EQ(stored("BFLAx1"), "3100");
}

// The board sends nothing while the axle brakes (its power lost, its port still open): it is
// lost as its port would be, so braking does not run out of time into a result; it is asked
// for its readings meanwhile, and when it answers the axle is measured again.
TEST_P(LostBoard, ASilentBoardIsALostBoard) {
    plan({9});
    enter(9);
    toBraking({40, 30});
    line(value({2500, 2400}));
    tick();
    ASSERT_TRUE(measuring());
    ASSERT_EQ(sent(2), "B5");
    services.messageBoxes.clear();

    tick(static_cast<int>(10 * controlSettings.timing.brakeTestSeconds *
                          registrySettings.heartbeat));
    ASSERT_TRUE(eventually([&] {
        tick();
        return main->controller.away();
    })) << "the reader has looked at the port and found nothing";
    tick(static_cast<int>(10 * registrySettings.heartbeat));
    EXPECT_TRUE(measuring());
    EXPECT_EQ(stored("BFLAx1"), std::nullopt);
    const std::string asked = sent(100);
    EXPECT_FALSE(asked.empty());
    EXPECT_EQ(asked.find_first_not_of('S'), std::string::npos) << asked;
    platform::HeadlessServices::fire(main->resultsTimer, 1);
    ASSERT_EQ(services.messageBoxes.size(), 1u);
    EXPECT_EQ(services.messageBoxes[0].caption, "ports");
    EXPECT_EQ(services.messageBoxes[0].text, "The line controller on COM3 was lost; "
                                             "reconnecting...\n\n" +
                                                 controlSettings.ports.silentNotice);

    line("S01230456");
    EXPECT_FALSE(main->controller.away());
    EXPECT_EQ(sent(2), "IB");
    EXPECT_FALSE(measuring());
    toBraking({4, 5});
    brake({{1000, 900}});
    tick(40);
    EXPECT_EQ(stored("BFLAx1"), "1000");
    platform::HeadlessServices::fire(main->resultsTimer, 1);
    ASSERT_EQ(services.messageBoxes.size(), 2u);
    EXPECT_EQ(services.messageBoxes[1].text, "The line controller on COM3 is back.");
}

// The whole program held up while the board streams on: the sequencer's timer then runs the
// ticks it owes back to back, past the silence's limit, ahead of the hand-over of what the
// reader read meanwhile. The board is not taken as silent, and the braking goes on with its
// lines.
TEST_P(LostBoard, TicksRunAfterAHoldUpAreNoSilence) {
    plan({9});
    enter(9);
    toBraking({40, 30});
    line(value({2500, 2400}));
    tick();
    ASSERT_TRUE(measuring());
    ASSERT_EQ(sent(2), "B5");
    services.messageBoxes.clear();

    const std::string sentMeanwhile = value({2600, 2500}) + "\n";
    board.send(sentMeanwhile);
    tick(static_cast<int>((SilentBoard::silentBoardSeconds + 1) * registrySettings.heartbeat));
    ASSERT_TRUE(eventually([&] {
        services.pumpSynchronized();
        const std::vector<std::uint8_t>& received = main->controller.received();
        return std::string(received.begin(), received.end()).ends_with(sentMeanwhile);
    }));
    EXPECT_FALSE(main->controller.away());
    EXPECT_TRUE(measuring());
    platform::HeadlessServices::fire(main->resultsTimer, 1);
    EXPECT_TRUE(services.messageBoxes.empty());

    brake({{3000, 2900}});
    tick(40);
    EXPECT_EQ(stored("BFLAx1"), "3000");
    EXPECT_EQ(stored("BFRAx1"), "2900");
}

INSTANTIATE_TEST_SUITE_P(SQLite, LostBoard, ::testing::Values(Server::SQLite), serverName);

} // namespace

} // namespace inspline
