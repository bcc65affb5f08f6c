#include "brake_station_fixture.h"
#include "config/captions.h"
#include "config/registry_settings.h"
#include "line/booked_test.h"
#include "report/report_file.h"
#include "stations/brake_curve.h"
#include "stations/brake_form.h"
#include "stations/brake_judgement.h"
#include "stations/late_park_check.h"
#include "stations/station_table.h"
#include "stations/sus_test_form.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace inspline {

namespace {

using BrakeRun = BrakeStation;

bool drawn(const platform::HeadlessServices& services, const std::string& text) {
    for (const auto& call : services.drawnTexts) {
        if (call.text == text) {
            return true;
        }
    }
    return false;
}

TEST_P(BrakeRun, EntryShowsTheWindowForTheKindOfBrakeAndTheWheelLoads) {
    const struct {
        const char* label;
        std::int32_t pos;
        std::vector<std::int32_t> planned;
        std::int32_t dedicWeigher;
        std::int32_t kind;
        std::string prompt;
        bool forceLabels; // leftServiceLabel and rightServiceLabel
        std::string load; // loadLabel
        int loadLeft;
        bool rightLoad; // rightLoadLabel
        std::int32_t low, high;
    } cases[] = {
        {"service brake",
         9,
         {9, 10},
         1,
         serviceBrakeKind,
         "t44",
         true,
         "780",
         456,
         false,
         1470,
         6370},
        {"park after its service brake",
         10,
         {9, 10},
         0,
         parkBrakeKind,
         "t7",
         false,
         "400",
         328,
         true,
         1470,
         6370},
        {"park brake alone",
         15,
         {15},
         1,
         parkBrakeKind,
         "2ndt44",
         false,
         "780",
         456,
         false,
         1176,
         5096},
    };
    currentLatestLoads() = {400, 380};
    for (const auto& c : cases) {
        plan(c.planned);
        registrySettings.dedicWeigher = c.dedicWeigher;
        sustest->show();
        bform->hide();
        bform->leftForceLabel.setCaption("old");
        bform->leftForceGauge.setProgress(70);
        enter(c.pos);
        EXPECT_EQ(sent(1), "B") << c.label;
        EXPECT_EQ(stationKind, c.kind) << c.label;
        EXPECT_EQ(stepPhase, brakeWaitPhase) << c.label;
        EXPECT_EQ(guideLine1, "O'NEIL") << c.label;
        EXPECT_EQ(guideLine2, c.prompt) << c.label;
        EXPECT_EQ(bform->promptLabel.caption(), c.prompt) << c.label;
        EXPECT_TRUE(bform->visible()) << c.label;
        EXPECT_FALSE(sustest->visible()) << c.label;
        EXPECT_FALSE(bform->OnWeGo.visible() || bform->GiveUp.visible()) << c.label;
        EXPECT_EQ(bform->leftForceLabel.caption(), " ") << c.label;
        EXPECT_EQ(bform->leftForceGauge.progress(), 0) << c.label;
        EXPECT_EQ(bform->leftServiceLabel.visible(), c.forceLabels) << c.label;
        EXPECT_EQ(bform->rightServiceLabel.visible(), c.forceLabels) << c.label;
        EXPECT_EQ(bform->loadLabel.caption(), c.load) << c.label;
        EXPECT_EQ(bform->loadLabel.bounds().left, c.loadLeft) << c.label;
        EXPECT_EQ(bform->rightLoadLabel.visible(), c.rightLoad) << c.label;
        if (c.rightLoad) {
            EXPECT_EQ(bform->rightLoadLabel.caption(), "380") << c.label;
        }
        EXPECT_EQ(brakeMeasurement.stopLimitLow, c.low) << c.label;
        EXPECT_EQ(brakeMeasurement.stopLimitHigh, c.high) << c.label;
    }
}

// A park brake goes from the spin-up straight to braking, so each case starts braking with one
// reading; "E" goes out on the first reading more than 27 (low limit) or 8 (high limit) ticks
// after the last rise.
TEST_P(BrakeRun, BrakingStopsWhenTheForceHasNotRisenForLong) {
    const struct {
        ForcePair forces; // sum against 1470 and 6370 N
        int ticks;        // since the rise
        bool stops;
    } cases[] = {
        {{750, 750}, 27, false},  {{750, 750}, 28, true},  {{735, 735}, 40, false},
        {{3500, 3500}, 8, false}, {{3500, 3500}, 9, true}, {{3185, 3185}, 9, false},
        {{3185, 3185}, 28, true},
    };
    plan({10});
    bookedTest.parkBrakeAxles = 1;
    for (const auto& c : cases) {
        enter(10);
        toBraking();
        ASSERT_EQ(stepPhase, brakingPhase);
        EXPECT_EQ(sent(2), "B5");
        line(value(c.forces));
        tick(c.ticks);
        line(value(c.forces));
        EXPECT_EQ(brakeMeasurement.brakeDone, c.stops) << c.forces.left << " after " << c.ticks;
        if (c.stops) {
            line(value(c.forces));
            EXPECT_EQ(sent(2), "EE") << "again on every reading until the phase ends";
            tick();
            EXPECT_EQ(stepPhase, brakeResultPhase);
            EXPECT_EQ(sent(1), "I");
        }
    }
}

TEST_P(BrakeRun, TheSpinUpCountsStartResAfterReadingsAndAtLeastOne) {
    const struct {
        std::int32_t setting;
        std::int32_t readings;
    } cases[] = {{30, 30}, {3, 3}, {1, 1}, {0, 1}, {-5, 1}};
    plan({9});
    for (const auto& c : cases) {
        controlSettings.timing.spinUpReadings = c.setting;
        enter(9);
        line("BO");
        line("BO");
        EXPECT_EQ(sent(2), "B5") << "BO counts only while waiting";
        line("xBQ");
        for (std::int32_t i = 1; i < c.readings; ++i) {
            line(value({}));
        }
        EXPECT_EQ(stepPhase, brakeSpinUpPhase) << c.setting;
        line(value({}));
        EXPECT_EQ(stepPhase, brakeResistancePhase) << c.setting;
    }
    controlSettings.timing.spinUpReadings = 30;
}

TEST_P(BrakeRun, TheTesterStoppingBeforeBrakingRestartsTwiceThenGivesThePositionUp) {
    plan({9, 10});
    enter(9);
    line("BS");
    EXPECT_EQ(bform->promptLabel.caption(), "t25");
    line("BO");
    line(value({}));
    EXPECT_EQ(stepPhase, brakeSpinUpPhase);
    line("BS");
    EXPECT_EQ(stepPhase, brakeWaitPhase);
    EXPECT_EQ(brakeMeasurement.brakeSampleCount, 1)
        << "the restart does not clear the spin-up count";
    EXPECT_EQ(sent(4), "BB5B");
    EXPECT_EQ(services.virtualMilliseconds(), 0u);

    line("BS");
    EXPECT_TRUE(drawn(services, "t45"));
    EXPECT_EQ(services.virtualMilliseconds(), 500u);
    EXPECT_EQ(lineSession.position, 10) << "given up";
    EXPECT_EQ(sent(1), "B") << "the park brake's entry";
    const std::vector<DbRow> rows = raw().query("select * from workdata", {}, 10);
    EXPECT_EQ(rows.at(0).at("BFLAx1"), std::nullopt) << "nothing stored";
    EXPECT_EQ(rows.at(0).at("BFLSerialAx1"), std::nullopt);
}

TEST_P(BrakeRun, TheTesterStoppingDuringBrakingEndsItOnTheNextTick) {
    plan({10});
    bookedTest.parkBrakeAxles = 1;
    enter(10);
    toBraking();
    line(value({900, 800}));
    line("BS");
    EXPECT_TRUE(brakeMeasurement.brakeDone);
    EXPECT_EQ(bform->promptLabel.caption(), "t15");
    EXPECT_EQ(stepPhase, brakingPhase);
    tick();
    EXPECT_EQ(stepPhase, brakeResultPhase);
    EXPECT_EQ(sent(3), "B5I");
    EXPECT_EQ(brakeMeasurement.brakeRestartCount, 0);
}

TEST_P(BrakeRun, AWheelOffCentreRestartsWithoutLimit) {
    plan({9});
    enter(9);
    toBraking({100, 100});
    for (int i = 0; i < 4; ++i) {
        line("xBF");
        EXPECT_EQ(stepPhase, brakeWaitPhase);
        EXPECT_EQ(bform->promptLabel.caption(), "wheel on centre");
    }
    EXPECT_EQ(sent(6), "B5BBBB");
    EXPECT_EQ(lineSession.position, 9);
    EXPECT_EQ(brakeMeasurement.maxForceSum, 0);
}

std::optional<std::string> column(const DbRow& row, const std::string& name) {
    return row.at(name);
}

// The whole measurement of a service brake on axle 1, 1000 kg: resistance (100, 60) N, then
// braking that peaks at (3000, 2900) N with the largest difference at (1000, 400) N.
TEST_P(BrakeStation, AServiceBrakeRunStoresItsResultsAndCurves) {
    controlSettings.behaviour.recordHistory = true;
    runStatement("insert into wastebook(\"RegisterNumber\",\"TestDateTime\") "
                 "values('O''NEIL','2026-03-14 09:26:53')");
    plan({9});
    enter(9);
    line("BO");
    EXPECT_EQ(bform->promptLabel.caption(), "t24");
    for (int i = 0; i < 29; ++i) {
        line(value({}));
    }
    EXPECT_EQ(stepPhase, brakeSpinUpPhase) << "29 readings";
    line(value({}));
    ASSERT_EQ(stepPhase, brakeResistancePhase);
    EXPECT_EQ(bform->promptLabel.caption(), "t26");

    int resistanceTicks = 0;
    while (stepPhase == brakeResistancePhase) {
        line(value({100, 60}));
        tick();
        ++resistanceTicks;
        if (resistanceTicks == 100) {
            EXPECT_EQ(bform->promptLabel.caption(), "t26  2 sec");
        }
    }
    EXPECT_EQ(resistanceTicks, 420);
    EXPECT_EQ(brakeMeasurement.resistanceLeft, 100);
    EXPECT_EQ(brakeMeasurement.resistanceRight, 60);
    EXPECT_EQ(bform->promptLabel.caption(), "t28");

    const int brakingTicks = brake({{1000, 400}, {2600, 2400}, {3000, 2900}});
    EXPECT_EQ(brakingTicks, 31) << "28 ticks without a rise after the third reading";
    EXPECT_EQ(bform->leftForceLabel.caption(), "3000");
    EXPECT_EQ(bform->rightForceLabel.caption(), "2900");
    EXPECT_EQ(sent(4), "B5EI");

    tick(19);
    EXPECT_EQ(guideLine2, "t15");
    tick();
    EXPECT_EQ(guideLine1, "1stt16t17");
    EXPECT_EQ(bform->promptLabel.caption(), "3000  2900");
    tick(20);
    EXPECT_EQ(bform->promptLabel.caption(), "t19") << "passed";

    for (const char* table : {"workdata", "wastebook"}) {
        const std::vector<DbRow> rows = raw().query(std::string("select * from ") + table, {}, 10);
        ASSERT_EQ(rows.size(), 1u) << table;
        const DbRow& row = rows[0];
        const std::vector<std::pair<const char*, const char*>> expected{
            {"BFLAx1", "3000"},
            {"BFRAx1", "2900"},
            {"ResLAx1", "100"},
            {"ResRAx1", "60"},
            {"opBEffAx1", "60.2"},
            {"opResRatioLAx1", "1"},
            {"opResRatioRAx1", "0.6"},
            {"opXRatioAxW1", "6.1"},
            {"opXAtMaxBFAx1", "100"},
            {"opXRatioAtMaxBFAxW1", "1"},
            {"MaxDiffAx1", "600"},
            {"BFLAtMaxDiffAx1", "1000"},
            {"BFRAtMaxDiffAx1", "400"},
            {"opXRatioAxF1", "20"},
            {"opXRatioAtMaxBFAxF1", "3.3"},
        };
        for (const auto& [name, text] : expected) {
            ASSERT_TRUE(column(row, name).has_value()) << table << " " << name;
            EXPECT_DOUBLE_EQ(std::stod(*column(row, name)), std::stod(text))
                << table << " " << name;
        }
        std::string curveLeft;
        std::string curveRight;
        for (std::size_t i = 0; i < brakeRingSize - 420 - brakingTicks; ++i) {
            curveLeft += "0 ";
            curveRight += "0 ";
        }
        for (int i = 0; i < 420; ++i) {
            curveLeft += "100 ";
            curveRight += "60 ";
        }
        curveLeft += "1000 2600 ";
        curveRight += "400 2400 ";
        for (int i = 2; i < brakingTicks; ++i) {
            curveLeft += "3000 ";
            curveRight += "2900 ";
        }
        EXPECT_EQ(column(row, "BFLSerialAx1"), curveLeft) << table;
        EXPECT_EQ(column(row, "BFRSerialAx1"), curveRight) << table;
        EXPECT_EQ(column(row, "PFLAx1"), std::nullopt) << table;
    }

    tick(10);
    EXPECT_EQ(sent(1), "T") << "at 0.5 s";
    tick(119);
    EXPECT_EQ(stepPhase, brakeResultPhase);
    tick();
    EXPECT_EQ(stepPhase, brakeLeavingPhase) << "at 1.7 s";
    EXPECT_EQ(sent(1), "6");
    tick(29);
    EXPECT_EQ(bform->promptLabel.caption(), "t19");
    tick();
    EXPECT_EQ(bform->promptLabel.caption(), "t35") << "at trunc(2.2 + 0.6) s";
    tick(19);
    line("BQ");
    tick();
    EXPECT_EQ(lineSession.position, 9) << "at 2.2 s the tip again, no advance";
    tick();
    EXPECT_EQ(lineSession.position, endPos) << "the vehicle has left";
}

TEST_P(BrakeRun, AServiceBrakeGoesStraightOnToItsParkBrakeAndAParkBrakeStoresOnlyItsForces) {
    plan({9, 10});
    bookedTest.parkBrakeAxles = 1;
    enter(9);
    toBraking({100, 60});
    brake({{2000, 1900}});
    EXPECT_EQ(sent(4), "B5EI");
    tick(169);
    EXPECT_EQ(lineSession.position, 9);
    tick();
    EXPECT_EQ(lineSession.position, 10);
    EXPECT_EQ(sent(2), "TB") << "no 6: the vehicle stays on the rollers";
    EXPECT_EQ(bform->promptLabel.caption(), "t7");
    EXPECT_TRUE(bform->leftForceLabel.caption() == " " && !bform->leftServiceLabel.visible());

    toBraking();
    EXPECT_EQ(bform->promptLabel.caption(), "t27") << "no rolling resistance";
    EXPECT_EQ(guideLine2, std::string(16, ' '));
    brake({{1800, 1700}});
    tick(40);
    EXPECT_EQ(guideLine1, "1stt16t18");
    // 3500 N on 1800 kg, axle 1 only booked: 19.84 %.
    EXPECT_EQ(bform->promptLabel.caption(), "t20  t21") << "retested";
    EXPECT_EQ(stepPhase, brakeWaitPhase);

    const std::vector<DbRow> rows = raw().query("select * from workdata", {}, 10);
    const DbRow& row = rows.at(0);
    EXPECT_EQ(column(row, "PFLAx1"), "1800");
    EXPECT_EQ(column(row, "PFRAx1"), "1700");
    EXPECT_EQ(column(row, "BFLAx1"), "2000") << "from the service brake";
    EXPECT_EQ(column(row, "ResLAx1"), "100");
}

TEST_P(BrakeRun, AFailedVerdictIsRetestedOnceThenTheLineMovesOn) {
    plan({9});
    enter(9);
    toBraking({100, 100});
    brake({{3000, 2000}});
    tick(40);
    EXPECT_EQ(bform->promptLabel.caption(), "t20  t21");
    EXPECT_EQ(stepPhase, brakeWaitPhase);
    EXPECT_EQ(brakeMeasurement.brakeRetestCount, 1);
    EXPECT_EQ(sent(5), "B5EIB");
    tick(499);
    EXPECT_NE(guideLine1, "t14");
    tick();
    EXPECT_EQ(guideLine1, "t14") << "5 s after the restart";
    EXPECT_EQ(bform->promptLabel.caption(), "t13");

    toBraking({100, 100});
    brake({{3000, 2000}});
    tick(40);
    EXPECT_EQ(bform->promptLabel.caption(), "t20");
    EXPECT_EQ(stepPhase, brakeResultPhase);
    tick(130);
    EXPECT_EQ(stepPhase, brakeLeavingPhase);
    EXPECT_EQ(sent(5), "5EIT6");
    tick(630);
    EXPECT_EQ(lineSession.position, 9);
    tick();
    EXPECT_EQ(lineSession.position, endPos) << "no BQ: more than 8 s";
    EXPECT_EQ(raw().query("select * from workdata", {}, 1).at(0).at("BFLAx1"), "3000")
        << "the failed measurement is stored";
}

// The vehicle's row refuses the results: the history row still gets them, the verdict is shown
// and the line goes on; the refused statements are kept aside, and the operator is told of
// each from the results timer.
TEST_P(BrakeRun, ARefusedStoreStillGivesTheVerdictAndTheHistoryRow) {
    controlSettings.behaviour.recordHistory = true;
    runStatement("insert into wastebook(\"RegisterNumber\",\"TestDateTime\") "
                 "values('O''NEIL','2026-03-14 09:26:53')");
    refuseVehicleRowAndBrakeAxle1();
    EXPECT_NO_THROW(tick(40));
    EXPECT_TRUE(guideLine2.rfind("t19", 0) == 0 || guideLine2.rfind("t20", 0) == 0) << guideLine2;
    tick(130);
    EXPECT_NE(stepPhase, brakeResultPhase) << "the station moves on";
    const DbRow history = raw().query("select * from wastebook", {}, 1).at(0);
    EXPECT_EQ(column(history, "BFLAx1"), "3000");
    EXPECT_NE(column(history, "BFLSerialAx1"), std::nullopt);
    const std::string refused =
        fileText((std::filesystem::path(settingsDir()) / "results.refused").string());
    EXPECT_NE(refused.find("update workdata set \"BFLAx1\""), std::string::npos) << refused;
    EXPECT_TRUE(services.messageBoxes.empty());
    platform::HeadlessServices::fire(main->resultsTimer, 1);
    ASSERT_EQ(services.messageBoxes.size(), 2u) << "the forces and the curves";
    for (const auto& box : services.messageBoxes) {
        EXPECT_EQ(box.caption, "results");
        EXPECT_NE(box.text.find("update workdata"), std::string::npos) << box.text;
        EXPECT_EQ(box.text.rfind(controlSettings.database.resultRefusedNotice, 0), 0u) << box.text;
    }
}

// A result that can be neither stored nor kept stops nothing: the station moves on and the
// operator is told it was not stored.
TEST_P(BrakeRun, AResultNeitherStoredNorKeptStopsNothing) {
    // Neither the refused results' file nor the journal can be written where a folder holds
    // its name.
    const std::filesystem::path folder = settingsDir();
    std::filesystem::create_directory(folder / "results.refused");
    std::filesystem::create_directory(folder / "results.journal");
    refuseVehicleRowAndBrakeAxle1();
    EXPECT_NO_THROW(tick(40));
    tick(130);
    EXPECT_NE(stepPhase, brakeResultPhase) << "the station moves on";
    EXPECT_TRUE(services.messageBoxes.empty());
    platform::HeadlessServices::fire(main->resultsTimer, 1);
    ASSERT_FALSE(services.messageBoxes.empty());
    const auto& box = services.messageBoxes.back();
    EXPECT_EQ(box.caption, "results");
    EXPECT_EQ(box.text.rfind(controlSettings.database.resultNotStoredNotice, 0), 0u) << box.text;
    EXPECT_NE(box.text.find("update workdata"), std::string::npos) << box.text;
}

// With a heartbeat that is no multiple of 10 the instants of the result phase are no whole
// ticks; each comes on the first tick at or after it.
TEST_P(BrakeRun, ResultInstantsComeOnTheFirstTickAtOrAfterThem) {
    const struct {
        std::uint32_t hb;
        std::uint32_t forces, verdict, leaving; // ticks into the result phase
        const char* commands;                   // "E" unless braking ran out of time first
    } cases[] = {
        {100, 20, 40, 170, "B5EIT6"},
        {15, 3, 6, 26, "B5EIT6"},
        {7, 2, 3, 12, "B5EIT6"},
        {1, 1, 1, 2, "B5IT6"},
    };
    plan({10});
    bookedTest.parkBrakeAxles = 1;
    for (const auto& c : cases) {
        registrySettings.heartbeat = c.hb;
        enter(10);
        toBraking();
        brake({{4000, 4000}});
        ASSERT_EQ(stepPhase, brakeResultPhase);
        std::uint32_t e = 0;
        const auto until = [&](std::uint32_t instant) {
            tick(static_cast<int>(instant - 1 - e));
            e = instant;
            const std::string before = guideLine2;
            const std::uint32_t phase = stepPhase;
            tick();
            return std::make_pair(before, phase);
        };
        EXPECT_EQ(until(c.forces).first, "t15") << c.hb;
        EXPECT_EQ(guideLine2, c.forces == c.verdict ? "t19" : "4000  4000") << c.hb;
        if (c.verdict != c.forces) {
            until(c.verdict);
        }
        EXPECT_EQ(guideLine2, "t19") << c.hb;
        EXPECT_EQ(until(c.leaving).second, brakeResultPhase) << c.hb;
        EXPECT_EQ(stepPhase, brakeLeavingPhase) << c.hb;
        EXPECT_EQ(sent(std::string(c.commands).size()), c.commands) << c.hb;
    }
    registrySettings.heartbeat = defaultHeartbeat;
}

TEST_P(BrakeRun, GaugesShowTheForceAgainstAWheelsShareOfTheWeightForce) {
    const struct {
        std::int32_t weight;
        std::uint32_t tick;
        int left, right;
    } cases[] = {
        {1000, 32, 50, 20},
        {1000, 33, 0, 0}, // only every 16th tick
        {0, 32, 0, 0},    // no weight: nothing to measure against
        {10, 48, 100, 100},
    };
    plan({10});
    bookedTest.parkBrakeAxles = 1;
    for (const auto& c : cases) {
        bookedTest.loads.axle[1] = c.weight;
        enter(10);
        toBraking();
        lineSession.ticks = c.tick;
        line(value({2450, 980}));
        EXPECT_EQ(bform->leftForceGauge.progress(), c.left) << c.weight << " " << c.tick;
        EXPECT_EQ(bform->rightForceGauge.progress(), c.right) << c.weight << " " << c.tick;
        EXPECT_EQ(sent(2), "B5");
    }
}

// An axle whose braking brings no force stores 0 and is judged on that, whatever an earlier
// axle or measurement left in the maxima; a free axle stores the few newtons it rolls at.
TEST_P(BrakeRun, WhatIsStoredWasMeasuredOnThisAxle) {
    const struct {
        const char* label;
        std::int32_t pos;
        bool stopsAtOnce; // the tester stops before the first braking reading
    } cases[] = {
        {"service, readings at the zeros", 9, false},
        {"service, stopped at once", 9, true},
        {"park, readings at the zeros", 10, false},
        {"park, stopped at once", 10, true},
    };
    bookedTest.parkBrakeAxles = 1;
    for (const auto& c : cases) {
        runStatement("update workdata set \"BFLAx1\"=null,\"PFLAx1\"=null");
        // What the axle before left.
        brakeMeasurement.maxForceLeft = 3000;
        brakeMeasurement.maxForceRight = 2900;
        brakeMeasurement.leftAtMaxDiff = 3000;
        brakeMeasurement.rightAtMaxDiff = 2800;
        plan({c.pos});
        enter(c.pos);
        toBraking({4, 5});
        if (c.stopsAtOnce) {
            line("BS");
            tick();
        } else {
            brake({{0, 0}});
        }
        ASSERT_EQ(stepPhase, brakeResultPhase) << c.label;
        tick(20);
        EXPECT_EQ(guideLine2, "0  0") << c.label;
        tick(20);
        const DbRow row = raw().query("select * from workdata", {}, 1).at(0);
        if (c.pos == 9) {
            for (const char* name :
                 {"BFLAx1", "BFRAx1", "MaxDiffAx1", "BFLAtMaxDiffAx1", "BFRAtMaxDiffAx1"}) {
                EXPECT_EQ(column(row, name), "0") << c.label << " " << name;
            }
            EXPECT_EQ(column(row, "ResLAx1"), "4") << c.label;
            EXPECT_EQ(column(row, "ResRAx1"), "5") << c.label;
        } else {
            EXPECT_EQ(column(row, "PFLAx1"), "0") << c.label;
            EXPECT_EQ(column(row, "PFRAx1"), "0") << c.label;
        }
        // Judged on 0 N: no imbalance at a service brake, too weak a park brake.
        EXPECT_EQ(bform->promptLabel.caption(), c.pos == 9 ? "t19" : "t20  t21") << c.label;
    }
}

// A verdict of only a vehicle check that waits or cannot be made here passes the axle: the
// pass text, no retest, and the line moves on.
TEST_P(BrakeRun, APendingVehicleCheckIsNoFailure) {
    const struct {
        const char* label;
        std::int32_t pos;
        std::vector<std::int32_t> planned;
        std::uint8_t parkAxles;
        const char* axleCount;
        bool judgeall;
        std::uint32_t verdict;
    } cases[] = {
        {"park brake of axle 1, axle 2 still to come", 10, {10, 15}, 0b11, "2", false, 128},
        {"park brake of axle 2, axle 3 not weighed yet", 15, {15, 16}, 0b10, "3", false, 128},
        {"last service axle, axle 1 given up", 14, {9, 14}, 0b00, "2", true, 16},
    };
    for (const auto& c : cases) {
        plan(c.planned);
        bookedTest.parkBrakeAxles = c.parkAxles;
        setAxleCount(c.axleCount);
        controlSettings.behaviour.judgeAll = c.judgeall;
        enter(c.pos);
        toBraking();
        brake({{4000, 4000}});
        tick(40);
        EXPECT_EQ(judgeAndStoreBrake(c.pos), c.verdict) << c.label;
        EXPECT_EQ(bform->promptLabel.caption(), "t19") << c.label;
        EXPECT_EQ(stepPhase, brakeResultPhase) << c.label << ": no retest";
        EXPECT_EQ(brakeMeasurement.brakeRetestCount, 0) << c.label;
        tick(130);
        EXPECT_EQ(stepPhase, brakeLeavingPhase) << c.label;
    }
    controlSettings.behaviour.judgeAll = false;
}

// Park brake on axle 2 of three axles: its vehicle check needs axle 3's weight, so it is made
// after that weighing, and its failure is shown before the end text.
TEST_P(BrakeRun, AParkCheckWaitingForAWeightIsMadeAfterTheLastWeighing) {
    const struct {
        const char* label;
        std::int32_t thirdAxle; // kg, weighed at position 16
        bool failed;
    } cases[] = {
        {"fails", 1400, true},  // 5700 N on 3200 kg: 18.2 %
        {"passes", 100, false}, // 5700 N on 1900 kg: 30.6 %
    };
    for (const auto& c : cases) {
        runStatement("update workdata set \"AxleWeight3\"=null,\"PFLAx2\"=null");
        plan({15, 16});
        bookedTest.parkBrakeAxles = 0b10;
        setAxleCount("3");
        enter(15);
        toBraking();
        brake({{2900, 2800}});
        tick(40);
        EXPECT_EQ(bform->promptLabel.caption(), "t19") << c.label << ": not judged yet";
        EXPECT_TRUE(currentLateParkCheck().awaitingWeights()) << c.label;

        runStatement("update workdata set \"AxleWeight3\"=" + std::to_string(c.thirdAxle));
        currentLateParkCheck().afterWeighing(11);
        EXPECT_TRUE(currentLateParkCheck().awaitingWeights()) << "a weighing still planned";
        currentLateParkCheck().afterWeighing(16);
        EXPECT_FALSE(currentLateParkCheck().awaitingWeights()) << c.label;

        lineSession.position = 16;
        advanceStep();
        ASSERT_EQ(lineSession.position, endPos);
        EXPECT_EQ(guideLine2, c.failed ? "t20" : "t8") << c.label;
        if (c.failed) {
            EXPECT_EQ(guideLine1, "t18");
            EXPECT_EQ(bform->promptLabel.caption(), "t20");
            tick(199);
            EXPECT_EQ(guideLine2, "t20");
            tick();
            EXPECT_EQ(guideLine2, "t8") << c.label << ": then the end text";
            EXPECT_EQ(guideLine1, "O'NEIL");
        }
        tick(101);
        EXPECT_EQ(lineSession.position, noTestPos) << c.label;

        // The report of the ended test judges the park brake as the line did.
        const std::string report =
            fileText((reportFolder() / "O'NEIL_2026-03-14_09-26-53.html").string());
        const std::size_t park = report.find("data-item=\"vehicle-park\"");
        ASSERT_NE(park, std::string::npos) << c.label;
        const std::string row = report.substr(park, report.find("</tr>", park) - park);
        EXPECT_NE(row.find(c.failed ? "class=\"failed\"" : "class=\"passed\""), std::string::npos)
            << c.label << ": " << row;
    }
}

// Each case on the vehicle's row with axle loads 1000 and 800 kg and the assignments given.
TEST_P(BrakeStation, VerdictsOnTheAxleAndOnTheVehicleReadBackFromItsRow) {
    const std::string weak = "\"BFLAx1\"=2000,\"BFRAx1\"=2000,\"BFLAx2\"=1500,\"BFRAx2\"=1500";
    const std::string strong = "\"BFLAx1\"=3000,\"BFRAx1\"=3000,\"BFLAx2\"=2300,\"BFRAx2\"=2300";
    const std::string park = "\"PFLAx1\"=1800,\"PFRAx1\"=1700,\"PFLAx2\"=1800,\"PFRAx2\"=1700";
    const std::string noWeight = ",\"AxleWeight1\"=0,\"AxleWeight2\"=0";
    const struct {
        const char* label;
        bool service;
        std::int32_t pos;
        std::vector<std::int32_t> planned;
        bool judgeall;
        std::int32_t left, right; // the axle just measured
        std::string row;
        std::uint8_t parkAxles = 0b11;
        const char* axleCount = "2";
        const char* plate = "O'NEIL";
        std::uint32_t verdict;
    } cases[] = {
        {"imbalance 25 %", true, 9, {9}, false, 3000, 2250, "", 3, "2", "O'NEIL", 0},
        {"imbalance 25.07 %", true, 9, {9}, false, 3000, 2248, "", 3, "2", "O'NEIL", 4},
        {"L 0 N, R 500 N", true, 9, {9}, false, 0, 500, "", 3, "2", "O'NEIL", 4},
        {"no force on either wheel", true, 9, {9}, false, 0, 0, "", 3, "2", "O'NEIL", 0},
        {"judgeall off", true, 14, {9, 14}, false, 2300, 1500, weak, 3, "2", "O'NEIL", 4},
        // 7000 N on 1800 kg: 39.7 % of the weight force, although 388.9 per kg.
        {"40 % of the weight", true, 14, {9, 14}, true, 1500, 1500, weak, 3, "2", "O'NEIL", 8},
        {"60.1 % of the weight", true, 14, {9, 14}, true, 2300, 2300, strong, 3, "2", "O'NEIL", 0},
        {"waits for axle 2", true, 9, {9, 14}, true, 2000, 2000, weak, 3, "2", "O'NEIL", 0},
        {"axle 6 is not waited for",
         true,
         14,
         {9, 14, 26},
         true,
         1500,
         1500,
         weak,
         3,
         "2",
         "O'NEIL",
         8},
        {"a force missing",
         true,
         14,
         {9, 14},
         true,
         3000,
         2000,
         "\"BFLAx1\"=2000,\"BFRAx1\"=2000,\"BFLAx2\"=3000",
         3,
         "2",
         "O'NEIL",
         4 | 16},
        {"axle count no number",
         true,
         14,
         {9, 14},
         true,
         2300,
         2300,
         strong,
         3,
         "2a",
         "O'NEIL",
         16},
        {"no row", true, 14, {9, 14}, true, 2300, 2300, strong, 3, "2", "OTHER", 16},
        {"weights 0", true, 14, {9, 14}, true, 2300, 2300, strong + noWeight, 3, "2", "O'NEIL", 16},
        // 3500 N on 1800 kg: 19.84 %.
        {"park 19.84 %", false, 15, {15}, true, 0, 0, park, 2, "2", "O'NEIL", 32},
        {"park 20.1 %",
         false,
         15,
         {15},
         true,
         0,
         0,
         "\"PFLAx2\"=1800,\"PFRAx2\"=1750",
         2,
         "2",
         "O'NEIL",
         0},
        {"park, axle 2 still planned",
         false,
         10,
         {10, 15},
         true,
         0,
         0,
         park,
         3,
         "2",
         "O'NEIL",
         128},
        {"park force missing",
         false,
         15,
         {10, 15},
         true,
         0,
         0,
         "\"PFLAx2\"=1800,\"PFRAx2\"=1700",
         3,
         "2",
         "O'NEIL",
         128},
        {"park, no row", false, 15, {15}, true, 0, 0, park, 2, "2", "OTHER", 128},
        {"park, weights 0", false, 15, {15}, true, 0, 0, park + noWeight, 2, "2", "O'NEIL", 128},
        {"park, axle count no number", false, 15, {15}, true, 0, 0, park, 2, "", "O'NEIL", 128},
    };
    for (const auto& c : cases) {
        runStatement("update workdata set \"BFLAx1\"=null,\"BFRAx1\"=null,\"BFLAx2\"=null,"
                     "\"BFRAx2\"=null,\"PFLAx1\"=null,\"PFRAx1\"=null,\"PFLAx2\"=null,"
                     "\"PFRAx2\"=null,\"AxleWeight1\"=1000,\"AxleWeight2\"=800");
        if (!c.row.empty()) {
            runStatement("update workdata set " + c.row);
        }
        plan(c.planned);
        controlSettings.behaviour.judgeAll = c.judgeall;
        brakeMeasurement.maxForceLeft = c.left;
        brakeMeasurement.maxForceRight = c.right;
        bookedTest.parkBrakeAxles = c.parkAxles;
        setAxleCount(c.axleCount);
        bookedTest.plate = c.plate;
        bookedTest.loads.axle = {0, 1, 1, 0, 0, 0, 0};
        const std::uint32_t verdict = c.service ? judgeServiceBrake(currentSeat(), c.pos)
                                                : judgeParkBrake(currentSeat(), c.pos);
        EXPECT_EQ(verdict, c.verdict) << c.label;
        // A check that was made leaves the weights of the row in bookedTest.loads.axle.
        if (c.verdict == 0 && c.judgeall && c.pos == c.planned.back()) {
            EXPECT_EQ(bookedTest.loads.axle[1], 1000) << c.label << ": the weights read back";
            EXPECT_EQ(bookedTest.loads.axle[2], 800) << c.label;
        }
    }
}

TEST_P(BrakeStation, AStationOfNeitherKindStoresNothingAndIsNoPass) {
    stationKind = axleWeighKind;
    brakeMeasurement.maxForceLeft = 1000;
    EXPECT_EQ(judgeAndStoreBrake(9), 64u);
    EXPECT_EQ(raw().query("select * from workdata", {}, 1).at(0).at("BFLAx1"), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Servers, BrakeStation,
                         ::testing::Values(Server::SQLite, Server::PostgreSQL), serverName);
INSTANTIATE_TEST_SUITE_P(SQLite, BrakeRun, ::testing::Values(Server::SQLite), serverName);

} // namespace

} // namespace inspline
