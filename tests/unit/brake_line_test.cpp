/*
 * Drives the headless line through brake-station runs, feeding scripted board lines and firing
 * timer ticks, then checks prompts, the commands the board received, the stored forces, ratios and
 * curves, the seals and the reports. The tests change the fixture's booked vehicle, plan and
 * settings, and read results back through the raw database. BrakeLine runs on SQLite and
 * PostgreSQL. BrakeRun hides workdata behind a view and runs on SQLite only, because there such a
 * view takes no update. The last test calls the judgement functions directly on prepared rows and
 * compares their verdict bits.
 */
#include "brake_line_fixture.h"
#include "db/seal_check.h"
#include "line/booked_test.h"
#include "report/report_file.h"
#include "station_windows/brake_form.h"
#include "stations/brake_curve.h"
#include "stations/brake_judgement.h"
#include "stations/late_park_check.h"
#include "stations/station_table.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace inspline {

namespace {

using BrakeRun = BrakeLine;

// Fetches one column of a fetched row as an optional. The tests compare it with nullopt for a
// column left null, such as the park force after a service-brake run.
std::optional<std::string> column(const DbRow& row, const std::string& name) {
    return row.at(name);
}

// The whole measurement of a service brake on axle 1, 1000 kg: resistance (100, 60) N, then
// braking that peaks at (3000, 2900) N with the largest difference at (1000, 400) N.
TEST_P(BrakeLine, AServiceBrakeRunStoresItsResultsAndCurves) {
    // With history on, the results go to the wastebook row as well, and the loop at the end checks
    // both tables alike.
    controlSettings.behaviour.recordHistory = true;
    runStatement("insert into wastebook(\"RegisterNumber\",\"TestDateTime\") "
                 "values('O''NEIL','2026-03-14 09:26:53')");
    plan({9});
    enter(9);
    // Wheels on the rollers: the prompt shows guidance text 24 and stays there through the spin-up
    // readings.
    line("BO");
    EXPECT_EQ(bform->promptLabel.caption(), "t24");
    for (int i = 0; i < 29; ++i) {
        line(value({}));
    }
    // The 29th zero reading still leaves the spin-up running. The 30th, below, ends it and starts
    // the rolling-resistance phase (text 26).
    EXPECT_EQ(bform->promptLabel.caption(), "t24") << "29 readings";
    line(value({}));
    ASSERT_EQ(bform->promptLabel.caption(), "t26");

    int resistanceTicks = 0;
    // The resistance phase lasts while the prompt still begins with "t26". One reading is given
    // per tick, so the count of ticks is the length of the phase.
    while (bform->promptLabel.caption().rfind("t26", 0) == 0) {
        line(value({100, 60}));
        tick();
        ++resistanceTicks;
        // Partway through, the prompt carries a seconds countdown after the text, separated by two
        // spaces.
        if (resistanceTicks == 100) {
            EXPECT_EQ(bform->promptLabel.caption(), "t26  2 sec");
        }
    }
    EXPECT_EQ(resistanceTicks, 420);
    EXPECT_EQ(bform->promptLabel.caption(), "t28");

    // A rise to (1000, 400), then (2600, 2400), then the peak (3000, 2900). brake() repeats the
    // peak until the station stops streaming, giving 3 + 28 ticks.
    const int brakingTicks = brake({{1000, 400}, {2600, 2400}, {3000, 2900}});
    EXPECT_EQ(brakingTicks, 31) << "28 ticks without a rise after the third reading";
    EXPECT_EQ(bform->leftForceLabel.caption(), "3000");
    EXPECT_EQ(bform->rightForceLabel.caption(), "2900");
    // These are the four commands the board has received by the end of braking. Later the same run
    // adds "T" and "6".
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
        // The values fit the run's numbers with a weight force of 9800 N for 1000 kg. The 5900 N
        // sum gives 60.2 %. Resistance of 100 and 60 N gives 1 and 0.6. The largest difference,
        // 600 N at (1000, 400), gives 6.1 % of the weight force and 20 % of the 3000 N peak. The
        // difference at the peak, 100 N, gives 1 and 3.3.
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
        // The curve is the whole ring, oldest first. Places not yet written are zeros. Then come
        // 420 resistance samples and 31 braking samples, one for each tick.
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
        // The first two braking samples are written above. The remaining 29 are the repeated peak.
        for (int i = 2; i < brakingTicks; ++i) {
            curveLeft += "3000 ";
            curveRight += "2900 ";
        }
        EXPECT_EQ(column(row, "BFLSerialAx1"), curveLeft) << table;
        EXPECT_EQ(column(row, "BFRSerialAx1"), curveRight) << table;
        EXPECT_EQ(column(row, "PFLAx1"), std::nullopt) << table;
    }

    // After the verdict the board receives "T" and then "6", at the times named in the messages.
    tick(10);
    EXPECT_EQ(sent(1), "T") << "at 0.5 s";
    tick(120);
    EXPECT_EQ(sent(1), "6") << "at 1.7 s";
    tick(29);
    EXPECT_EQ(bform->promptLabel.caption(), "t19");
    tick();
    // Text 35 replaces text 19 on the 30th tick after the "6" command.
    EXPECT_EQ(bform->promptLabel.caption(), "t35") << "at trunc(2.2 + 0.6) s";
    tick(19);
    // After this board line the position holds at 9 for one tick. Only on the next tick does the
    // plan advance to endPos, the only planned step after 9.
    line("BQ");
    tick();
    EXPECT_EQ(MainForm->lineSession.position, 9) << "at 2.2 s the tip again, no advance";
    tick();
    EXPECT_EQ(MainForm->lineSession.position, endPos) << "the vehicle has left";
}

// A test that runs past its end is sealed in the chain of the settings' line, with what it
// stored; so is one the operator ends by closing the program in the middle.
TEST_P(BrakeLine, ATestIsSealedWhenItEndsOrTheProgramClosesDuringIt) {
    // The seals are expected to carry this line number.
    controlSettings.database.line = 3;
    // With only the end and no-test steps planned, entering endPos and ticking lets the fixture's
    // test run past its end into noTestPos, which seals it.
    plan({});
    enter(endPos);
    tick(150);
    ASSERT_EQ(MainForm->lineSession.position, noTestPos);

    MainForm->bookedTest.plate = "B-KX 4127";
    MainForm->bookedTest.testTime = {2026, 3, 14, 9, 40, 2, 0};
    // Books a second vehicle with its own workdata row. The program is then closed at position 9,
    // in the middle of that test.
    MainForm->testBooked(MainForm->bookedTest.plate, MainForm->bookedTest.testTime);
    runStatement("insert into workdata(\"RegisterNumber\",\"TestDateTime\",\"SideSlip1\") "
                 "values('B-KX 4127','2026-03-14 09:40:02',2.5)");
    plan({9});
    enter(9);
    app.reset();

    // Read back in "Sequence" order, the first seal is the ended test and the second is the
    // interrupted one.
    std::vector<SealRecord> seals;
    for (const DbRow& row : raw().query("select * from sealbook order by \"Sequence\"", {}, 10)) {
        seals.push_back(sealRecordOf(row));
    }
    ASSERT_EQ(seals.size(), 2u);
    EXPECT_EQ(seals[0].line, 3);
    EXPECT_EQ(seals[0].plate, "O'NEIL");
    EXPECT_NE(seals[0].content.find("workdata.AxleWeight1=1000\n"), std::string::npos);
    EXPECT_EQ(seals[1].plate, "B-KX 4127");
    // The second seal is chained to the first through previousSeal. Each content holds
    // "table.column=value" lines of what the test stored.
    EXPECT_EQ(seals[1].previousSeal, seals[0].seal);
    EXPECT_NE(seals[1].content.find("workdata.SideSlip1=2.5\n"), std::string::npos);
    // Checking the seals against the current workdata rows gives no findings.
    EXPECT_EQ(checkSeals(seals, raw().query("select * from workdata", {}, 10), {}),
              std::vector<SealFinding>{});

    // The report written at the test's end shows the seal made before it.
    const std::string report =
        fileText((reportFolder() / "O'NEIL_2026-03-14_09-26-53.html").string());
    const std::size_t seal = report.find("data-item=\"seal\"");
    ASSERT_NE(seal, std::string::npos) << report;
    // The report cell holds the seal's first 8 characters, its number and line, and then the full
    // seal.
    EXPECT_EQ(report.substr(seal, report.find("</td>", seal) - seal),
              "data-item=\"seal\"><span class=\"sealshort\">" + seals[0].seal.substr(0, 8) +
                  "</span> No. 1, line 3<br><span class=\"sealhex\">" + seals[0].seal + "</span>");
}

// The vehicle's row refuses the results: the history row still gets them, the verdict is shown
// and the line goes on; the refused statements are kept aside, and the operator is told of
// each from the results timer.
TEST_P(BrakeRun, ARefusedStoreStillGivesTheVerdictAndTheHistoryRow) {
    controlSettings.behaviour.recordHistory = true;
    runStatement("insert into wastebook(\"RegisterNumber\",\"TestDateTime\") "
                 "values('O''NEIL','2026-03-14 09:26:53')");
    // The fixture step renames workdata and puts a view in its place, so every update of the
    // vehicle's row is refused. It then runs one service-brake measurement of axle 1.
    refuseVehicleRowAndBrakeAxle1();
    EXPECT_NO_THROW(tick(40));
    EXPECT_TRUE(guideLine2.rfind("t19", 0) == 0 || guideLine2.rfind("t20", 0) == 0) << guideLine2;
    tick(130);
    // The same six commands as in a run that stored its results, so the refusal does not hold the
    // station.
    EXPECT_EQ(sent(6), "B5EIT6") << "the station moves on";
    const DbRow history = raw().query("select * from wastebook", {}, 1).at(0);
    EXPECT_EQ(column(history, "BFLAx1"), "3000");
    EXPECT_NE(column(history, "BFLSerialAx1"), std::nullopt);
    // Refused statements are written to "results.refused" in the settings folder.
    const std::string refused =
        fileText((std::filesystem::path(settingsDir()) / "results.refused").string());
    EXPECT_NE(refused.find("update workdata set \"BFLAx1\""), std::string::npos) << refused;
    // No message box shows until the results timer fires. Then one box appears for each refused
    // statement, two in this run.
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
    // A folder in place of each file makes both writes fail, so the result is neither stored nor
    // kept aside.
    std::filesystem::create_directory(folder / "results.refused");
    std::filesystem::create_directory(folder / "results.journal");
    refuseVehicleRowAndBrakeAxle1();
    EXPECT_NO_THROW(tick(40));
    tick(130);
    EXPECT_EQ(sent(6), "B5EIT6") << "the station moves on";
    EXPECT_TRUE(services.messageBoxes.empty());
    platform::HeadlessServices::fire(main->resultsTimer, 1);
    // Only the last box is checked. It starts with the not-stored notice and still names the
    // statement.
    ASSERT_FALSE(services.messageBoxes.empty());
    const auto& box = services.messageBoxes.back();
    EXPECT_EQ(box.caption, "results");
    EXPECT_EQ(box.text.rfind(controlSettings.database.resultNotStoredNotice, 0), 0u) << box.text;
    EXPECT_NE(box.text.find("update workdata"), std::string::npos) << box.text;
}

// Park brake on axle 2 of three axles: its vehicle check needs axle 3's weight, so it is made
// after that weighing, and its failure is shown before the end text.
TEST_P(BrakeRun, AParkCheckWaitingForAWeightIsMadeAfterTheLastWeighing) {
    // Both cases use the fixture's 1000 and 800 kg for axles 1 and 2, and a park force of 5700 N
    // from the reading (2900, 2800).
    const struct {
        const char* label;
        std::int32_t thirdAxle; // kg, weighed at position 16
        bool failed;
    } cases[] = {
        {"fails", 1400, true},  // 5700 N on 3200 kg: 18.2 %
        {"passes", 100, false}, // 5700 N on 1900 kg: 30.6 %
    };
    for (const auto& c : cases) {
        // Clears what the previous case stored, so each case starts with axle 3 unweighed and no
        // park force on axle 2.
        runStatement("update workdata set \"AxleWeight3\"=null,\"PFLAx2\"=null");
        plan({15, 16});
        // Mask 0b10 marks axle 2 as the only park-brake axle.
        MainForm->bookedTest.parkBrakeAxles = 0b10;
        setAxleCount("3");
        enter(15);
        toBraking();
        brake({{2900, 2800}});
        tick(40);
        // After braking, the vehicle check waits for axle 3's weight, so no verdict is shown yet.
        EXPECT_EQ(bform->promptLabel.caption(), "t19") << c.label << ": not judged yet";
        EXPECT_TRUE(main->stations.lateParkCheck().awaitingWeights()) << c.label;

        runStatement("update workdata set \"AxleWeight3\"=" + std::to_string(c.thirdAxle));
        // Weighing position 11 is not in the plan and clears nothing, because position 16 is still
        // to come. Only the weighing at 16 releases the check.
        main->stations.lateParkCheck().afterWeighing(11);
        EXPECT_TRUE(main->stations.lateParkCheck().awaitingWeights()) << "a weighing still planned";
        main->stations.lateParkCheck().afterWeighing(16);
        EXPECT_FALSE(main->stations.lateParkCheck().awaitingWeights()) << c.label;

        // Advancing out of 16 reaches endPos and makes the waiting check there.
        MainForm->lineSession.position = 16;
        advanceStep();
        ASSERT_EQ(MainForm->lineSession.position, endPos);
        EXPECT_EQ(guideLine2, c.failed ? "t20" : "t8") << c.label;
        // A failure shows text 20 for 200 ticks. Then the end text and the plate take over the
        // guide lines.
        if (c.failed) {
            EXPECT_EQ(guideLine1, "t18");
            EXPECT_EQ(bform->promptLabel.caption(), "t20");
            tick(199);
            EXPECT_EQ(guideLine2, "t20");
            tick();
            EXPECT_EQ(guideLine2, "t8") << c.label << ": then the end text";
            EXPECT_EQ(guideLine1, "O'NEIL");
        }
        // The ended test reaches noTestPos, and its report has been written.
        tick(101);
        EXPECT_EQ(MainForm->lineSession.position, noTestPos) << c.label;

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
TEST_P(BrakeLine, VerdictsOnTheAxleAndOnTheVehicleReadBackFromItsRow) {
    // weak adds up to 7000 N and strong to 10600 N over both axles. Against the 17640 N weight
    // force of 1800 kg these give 39.7 % and 60.1 %.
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
    // Each case starts from a row with no forces and weights of 1000 and 800 kg, and then applies
    // its own assignments.
    for (const auto& c : cases) {
        runStatement("update workdata set \"BFLAx1\"=null,\"BFRAx1\"=null,\"BFLAx2\"=null,"
                     "\"BFRAx2\"=null,\"PFLAx1\"=null,\"PFRAx1\"=null,\"PFLAx2\"=null,"
                     "\"PFRAx2\"=null,\"AxleWeight1\"=1000,\"AxleWeight2\"=800");
        if (!c.row.empty()) {
            runStatement("update workdata set " + c.row);
        }
        plan(c.planned);
        controlSettings.behaviour.judgeAll = c.judgeall;
        MainForm->bookedTest.parkBrakeAxles = c.parkAxles;
        setAxleCount(c.axleCount);
        MainForm->bookedTest.plate = c.plate;
        // Loads of 1 kg go in first, so only a check that reads the row can leave 1000 and 800
        // here.
        MainForm->bookedTest.loads.axle = {0, 1, 1, 0, 0, 0, 0};
        // Service verdicts take the forces just measured for the axle at pos. Park verdicts read
        // only the row.
        const std::uint32_t verdict =
            c.service ? judgeServiceBrake(main->stationSeat, c.pos, c.left, c.right)
                      : judgeParkBrake(main->stationSeat, c.pos);
        EXPECT_EQ(verdict, c.verdict) << c.label;
        // A check that was made leaves the weights of the row in MainForm->bookedTest.loads.axle.
        if (c.verdict == 0 && c.judgeall && c.pos == c.planned.back()) {
            EXPECT_EQ(MainForm->bookedTest.loads.axle[1], 1000)
                << c.label << ": the weights read back";
            EXPECT_EQ(MainForm->bookedTest.loads.axle[2], 800) << c.label;
        }
    }
}

// BrakeLine runs once for each server.
INSTANTIATE_TEST_SUITE_P(Servers, BrakeLine, ::testing::Values(Server::SQLite, Server::PostgreSQL),
                         serverName);
// BrakeRun runs on SQLite only. There a plain view is not updatable, whereas a simple PostgreSQL
// view would take the refused updates.
INSTANTIATE_TEST_SUITE_P(SQLite, BrakeRun, ::testing::Values(Server::SQLite), serverName);

} // namespace

} // namespace inspline
