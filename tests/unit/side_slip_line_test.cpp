#include "config/registry_settings.h"
#include "station_fixture.h"

#include "station_windows/side_slip_form.h"

#include <cstdio>
#include <string>

namespace inspline {

namespace {

class SideSlipLine : public StationFixture {
protected:
    void SetUp() override {
        StationFixture::SetUp();
        controlSettings.guidance.text(Guidance::crossSlipPlate) = "Drive on";
        controlSettings.guidance.text(Guidance::sideSlip) = "Side slip";
        line->startTest({sideSlipPos});
    }

    // An 'S' line: the plate deflected by slip (0.1 m/km) and the weigher behind it loaded
    // with kg, over the zeros of the test (123 and 100).
    static std::string sLine(int slip, int kg) {
        char text[32];
        std::snprintf(text, sizeof text, "S%04d%04d\n", 123 + slip, 100 + kg);
        return text;
    }
};

TEST_P(SideSlipLine, TheWeigherPastTheLimitTakesTheResultOnItsOwnLine) {
    controlSettings.behaviour.recordHistory = true;
    // Another line booked its vehicle in the same second.
    raw().execute("insert into wastebook(\"RegisterNumber\",\"TestDateTime\") "
                  "values('CD456','2026-12-12 15:30:45')");
    line->commands(1);
    line->arrive(sLine(-12, 100)); // exactly controlSettings.thresholds.axleWeightLimit
    MainForm->lineSession.ticks = 40;
    const std::string rest = sLine(-50, 500);
    line->arrive(sLine(-30, 101) + rest);
    EXPECT_EQ(MainForm->lineSession.phaseStart, 40u);
    EXPECT_EQ(line->rxText().substr(line->main->controller.parsePos()), rest) << "left unparsed";
    EXPECT_EQ(SideSlip->promptLabel.caption(), "SideSlip -3.0m/km");
    EXPECT_EQ(guideLine2, "Side slip -3.0m/km");
    EXPECT_EQ(line->commands(1), "I");
    EXPECT_EQ(statements(), (std::vector<std::string>{
                                "update workdata set \"SideSlip1\"=-3.0 where \"RegisterNumber\" = "
                                "'AB123' and \"TestDateTime\" = '2026-12-12 15:30:45';",
                                "update wastebook set \"SideSlip1\"=-3.0 where \"TestDateTime\" = "
                                "'2026-12-12 15:30:45' and \"RegisterNumber\" = 'AB123';"}));
    EXPECT_EQ(stored("workdata")["SideSlip1"], "-3.0");
    EXPECT_EQ(stored("wastebook")["SideSlip1"], "-3.0");
    EXPECT_EQ(raw()
                  .query("select * from wastebook where \"RegisterNumber\" = 'CD456'", {}, 1)
                  .at(0)
                  .at("SideSlip1"),
              std::nullopt)
        << "the other vehicle's history row";

    // The rear axle on the plate: one line per arrival is still read, but the stored value
    // stays what the window and the screen show.
    const std::string later = sLine(-60, 0);
    line->arrive(later);
    EXPECT_EQ(line->rxText().substr(line->main->controller.parsePos()), later);
    EXPECT_EQ(SideSlip->valueLabel.caption(), "-3.0m/km");
    EXPECT_EQ(guideLine2, "Side slip -3.0m/km");
    EXPECT_EQ(line->commands(1), "I");
}

TEST_P(SideSlipLine, NoDeviationStoresZeroWithOneDecimal) {
    registrySettings.SScale = 0; // never calibrated: the plate reads nothing
    line->arrive(sLine(40, 0) + sLine(0, 101));
    EXPECT_EQ(
        statements(),
        (std::vector<std::string>{
            "update workdata set \"SideSlip1\"=0.0 "
            "where \"RegisterNumber\" = 'AB123' and \"TestDateTime\" = '2026-12-12 15:30:45';"}));
    EXPECT_EQ(stored("workdata")["SideSlip1"], "0.0");
}

TEST_P(SideSlipLine, TheWindowClosesOnTheFirstTickAtOrAfterOnePointTwoSeconds) {
    const struct {
        std::uint32_t heartbeat;
        int ticksBefore;              // ticks after the result that still show it
    } cases[] = {{100, 119}, {7, 8}}; // 1.2 x 7 = 8.4: the ninth tick
    for (const auto& c : cases) {
        registrySettings.heartbeat = c.heartbeat;
        MainForm->lineSession.position = sideSlipPos;
        line->main->reenterStep();
        line->arrive(sLine(5, 200));
        line->tick(c.ticksBefore);
        EXPECT_EQ(MainForm->lineSession.position, sideSlipPos) << c.heartbeat;
        EXPECT_TRUE(SideSlip->visible());
        line->tick();
        EXPECT_EQ(MainForm->lineSession.position, endPos) << c.heartbeat;
        EXPECT_FALSE(SideSlip->visible());
        EXPECT_TRUE(line->main->visible()) << "closing the window shows the main window";
    }
}

// The port lost while the result shows: when it is back the window shows the stored result for
// the rest of its time, and the rear axle is not stored as the front axle's side slip.
TEST_P(SideSlipLine, APortLostAfterTheResultMeasuresNothingAgain) {
    const auto serveUntilAway = [&](bool away) {
        return eventually([&] {
            services.pumpSynchronized();
            return line->main->controller.away() == away;
        });
    };
    ASSERT_EQ(line->commands(1), "c");
    line->arrive(sLine(-30, 101));
    ASSERT_EQ(line->commands(1), "I");
    line->tick(60);
    line->board.unplug();
    ASSERT_TRUE(serveUntilAway(true));
    line->tick(500);
    line->board.plugBackIn();
    ASSERT_TRUE(serveUntilAway(false));
    EXPECT_EQ(line->commands(2), "I") << "stopped, and no new crossing";
    line->arrive(sLine(-60, 300));
    line->tick(59);
    EXPECT_EQ(MainForm->lineSession.position, sideSlipPos);
    line->tick();
    EXPECT_EQ(MainForm->lineSession.position, endPos);
    EXPECT_EQ(statements(), (std::vector<std::string>{
                                "update workdata set \"SideSlip1\"=-3.0 where \"RegisterNumber\" = "
                                "'AB123' and \"TestDateTime\" = '2026-12-12 15:30:45';"}));
}

INSTANTIATE_TEST_SUITE_P(SQLite, SideSlipLine, ::testing::Values(Server::SQLite), serverName);

} // namespace

} // namespace inspline
