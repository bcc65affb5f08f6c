/*
 * Drives the suspension station of a headless line over the wheels of axles 1 and 2, checking the
 * window, the commands sent to the board and the statements stored. Each test sets static wheel
 * loads, books the suspension positions, feeds sample lines of four digits (the plate's zero plus
 * kg) and ends a wheel with a "usp" line. A wheel's ratio is its lowest sample of at least 5 kg
 * over its static load: 180 kg on a 300 kg wheel gives 60.0%.
 */
#include "line/booked_test.h"
#include "station_fixture.h"

#include "station_windows/sus_test_form.h"

#include <cstdio>
#include <string>
#include <vector>

namespace inspline {

namespace {

// The wastebook statements name the test time before the plate, with spaces around each '='.
const std::string byTime =
    " where \"TestDateTime\" = '2026-12-12 15:30:45' and \"RegisterNumber\" = 'AB123';";

class SuspensionLine : public StationFixture {
protected:
    void SetUp() override {
        StationFixture::SetUp();
        controlSettings.guidance.text(Guidance::suspensionTest) = "Shaking";
        registrySettings.dedicWeigher = 0;
        // Axle 1 left and right, then axle 2 left and right; the charts and ratios are scaled
        // against these kg.
        setStaticLoads(300, 250, 400, 350);
    }

    static void setStaticLoads(int l1, int r1, int l2, int r2) {
        MainForm->bookedTest.loads.wheelLeft[1] = l1;
        MainForm->bookedTest.loads.wheelRight[1] = r1;
        MainForm->bookedTest.loads.wheelLeft[2] = l2;
        MainForm->bookedTest.loads.wheelRight[2] = r2;
    }

    void start() {
        // Positions 7, 8, 12 and 13 are the left and right suspension of axles 1 and 2; entering
        // the first sends 'I' and then 'a', the left wheel's start.
        line->startTest({7, 8, 12, 13});
        ASSERT_EQ(line->commands(2), "Ia");
    }

    // Short number lines of the loads in kg over the zero of the wheel's plate (left 100,
    // right 200).
    static std::string samples(const std::vector<int>& kg, int zero = 100) {
        std::string text;
        // Each value is zero-padded to four digits: samples({250}) gives "0350\n" and
        // samples({125}, 200) gives "0325\n".
        for (int v : kg) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "%04d\n", zero + v);
            text += buffer;
        }
        return text;
    }
};

TEST_P(SuspensionLine, EntriesShowTheWheelUnderTest) {
    line->book({7, 8});
    // Position 6 is axle 1's weighing, so the next step enters the left wheel's suspension at 7.
    MainForm->lineSession.position = 6;
    const std::string earlier = "0150\n";
    line->unread(earlier);
    const std::uint64_t slept = services.virtualMilliseconds();
    advanceStep();
    EXPECT_EQ(line->commands(2), "Ia");
    // The entry pauses 100 ms of virtual time before starting the left wheel.
    EXPECT_EQ(services.virtualMilliseconds() - slept, 100u);
    EXPECT_EQ(line->main->controller.parsePos(), earlier.size()) << "what came before is skipped";
    EXPECT_TRUE(sustest->visible());
    EXPECT_EQ(sustest->promptLabel.caption(), "Shaking");
    EXPECT_EQ(sustest->leftRatioLabel.caption(), "100%");
    EXPECT_TRUE(sustest->leftRatioLabel.visible());
    EXPECT_FALSE(sustest->rightRatioLabel.visible());
    EXPECT_TRUE(sustest->leftChart.visible());
    EXPECT_TRUE(sustest->rightChart.visible());
    EXPECT_FALSE(sustest->leftChart.leftAxis().automatic);
    // The axis top is twice the static load on the curve's 9.8 × 0.001 scale: 300 kg gives 5.88.
    EXPECT_DOUBLE_EQ(sustest->leftChart.leftAxis().maximum, 300 * 19.6 * 0.001);
    EXPECT_EQ(guideLine1, "AB123");
    EXPECT_EQ(guideLine2, "Shaking");

    // A ratio set by hand shows that entering the right wheel leaves the left label as it is.
    sustest->leftRatioLabel.setCaption("60.0%");
    line->arrive("usp\n");
    EXPECT_EQ(MainForm->lineSession.position, 8);
    EXPECT_EQ(line->commands(1), "b");
    EXPECT_EQ(services.virtualMilliseconds() - slept, 100u) << "no pause before a right wheel";
    EXPECT_EQ(sustest->leftRatioLabel.caption(), "60.0%") << "the left wheel's ratio stays";
    EXPECT_EQ(sustest->rightRatioLabel.caption(), "100%");
    EXPECT_TRUE(sustest->rightRatioLabel.visible());
    EXPECT_DOUBLE_EQ(sustest->rightChart.leftAxis().maximum, 250 * 19.6 * 0.001);
}

TEST_P(SuspensionLine, SamplesDrawTheCurveAndTheSeriesStopsAtTheFirstZero) {
    start();
    const struct {
        int kg;
        const char* label; // leftRatioLabel afterwards
    } steps[] = {
        {250, "83.3%"}, {4, "83.3%"}, // below 5 kg: drawn and stored, never the minimum
        {-2, "83.3%"},                // below the zero: negative
        {0, "83.3%"},                 // ends the stored series
        {180, "60.0%"},
    };
    // A weigher line still on its way from the weighing is no sample.
    line->arrive("X01800150\n");
    for (const auto& s : steps) {
        line->arrive(samples({s.kg}));
        EXPECT_EQ(sustest->leftRatioLabel.caption(), s.label) << s.kg;
    }
    const std::vector<platform::ChartPoint>& points = sustest->leftCurve.points();
    // All five samples are drawn, the zero and what follows it included; the 'X' line is not.
    ASSERT_EQ(points.size(), 5u);
    EXPECT_DOUBLE_EQ(points[2].y, -2 * 9.8 * 0.001);
    // Points are 0.001944444 apart on x, so the fifth lies at about 0.00778.
    EXPECT_FLOAT_EQ(static_cast<float>(points[4].x), 4 * 0.001944444f);
    EXPECT_TRUE(sustest->rightCurve.points().empty());

    line->arrive("usp\n");
    // Ending the wheel writes the ratio and the series in one text. The series holds each sample
    // before the first zero, each followed by a space; the 180 after the zero set the 60.0% ratio
    // but is left out of the series.
    EXPECT_EQ(statements(),
              (std::vector<std::string>{
                  "update workdata set \"AbsorbL1\"=60.0 where \"RegisterNumber\" = 'AB123' and "
                  "\"TestDateTime\" = '2026-12-12 15:30:45'; "
                  "update workdata set \"SuspSerL1\"='250 4 -2 ' where \"RegisterNumber\"='AB123' "
                  "and \"TestDateTime\"='2026-12-12 15:30:45';"}));
    const DbRow row = stored("workdata");
    EXPECT_EQ(row.at("AbsorbL1"), "60.0");
    EXPECT_EQ(row.at("SuspSerL1"), "250 4 -2 ");
    EXPECT_EQ(MainForm->lineSession.position, 8);
}

TEST_P(SuspensionLine, OnlyWheelsOfAtLeast81KgAreRated) {
    const struct {
        int load;
        bool rated;
    } cases[] = {{80, false}, {81, true}};
    // start runs again for each load on the same vehicle row, and both cases still move on to the
    // right wheel with 'b'.
    for (const auto& c : cases) {
        setStaticLoads(c.load, 250, 400, 350);
        start();
        line->arrive(samples({50}) + "usp\n");
        EXPECT_EQ(line->commands(1), "b") << c.load;
        // At 81 kg the lowest sample of 50 gives 50/81 = 61.7%; at 80 kg neither the ratio nor the
        // series is written.
        EXPECT_EQ(stored("workdata")["AbsorbL1"], c.rated ? "61.7" : std::optional<std::string>())
            << c.load;
        EXPECT_EQ(stored("workdata")["SuspSerL1"], c.rated ? "50 " : std::optional<std::string>())
            << c.load;
    }
}

TEST_P(SuspensionLine, TheLastWheelStoresBothImbalancesAlsoInTheHistory) {
    controlSettings.behaviour.recordHistory = true;
    setStaticLoads(300, 250, 80, 50); // the second axle too light to be rated
    start();
    line->arrive(samples({180}) + "usp\n");
    line->arrive(samples({125}, 200) + "usp\n");
    line->arrive(samples({40}) + "usp\n");
    line->arrive(samples({30}, 200) + "usp\n");
    // With the last booked wheel done, the line goes straight to the end of the test.
    EXPECT_EQ(MainForm->lineSession.position, endPos);
    const std::string byPlate =
        " where \"RegisterNumber\"='AB123' and \"TestDateTime\"='2026-12-12 15:30:45';";
    // With history on, each workdata text is followed by the same updates on wastebook. After the
    // last wheel, one text sets both axles' imbalances, axle 2's included, though its wheels were
    // not rated.
    EXPECT_EQ(statements(),
              (std::vector<std::string>{
                  "update workdata set \"AbsorbL1\"=60.0 where \"RegisterNumber\" = 'AB123' and "
                  "\"TestDateTime\" = '2026-12-12 15:30:45'; "
                  "update workdata set \"SuspSerL1\"='180 '" +
                      byPlate,
                  "update wastebook set \"AbsorbL1\"=60.0" + byTime +
                      " update wastebook set \"SuspSerL1\"='180 '" + byTime,
                  "update workdata set \"AbsorbR1\"=50.0" + byPlate +
                      " update workdata set \"SuspSerR1\"='125 '" + byPlate,
                  "update wastebook set \"AbsorbR1\"=50.0" + byTime +
                      " update wastebook set \"SuspSerR1\"='125 '" + byTime,
                  "update workdata set \"AbsorbX1\"=16.7,\"AbsorbX2\"=100.0" + byPlate,
                  "update wastebook set \"AbsorbX1\"=16.7,\"AbsorbX2\"=100.0" + byTime}));
    for (const char* table : {"workdata", "wastebook"}) {
        DbRow row = stored(table);
        EXPECT_EQ(row["AbsorbR1"], "50.0") << table;
        EXPECT_EQ(row["SuspSerR1"], "125 ") << table;
        EXPECT_EQ(row["AbsorbL2"], std::nullopt) << table;
        EXPECT_EQ(row["AbsorbX1"], "16.7") << table;
        EXPECT_EQ(row["AbsorbX2"], "100.0") << table;
    }
}

TEST_P(SuspensionLine, ARefusedStatementIsKeptAsideAndEndsTheWheelAllTheSame) {
    start();
    // Dropping the table makes the next update fail.
    raw().execute("drop table workdata");
    services.messageBoxes.clear();
    EXPECT_NO_THROW(line->arrive(samples({150}) + "usp\n"));
    EXPECT_EQ(MainForm->lineSession.position, 8);
    // The refused statement, 150/300 = 50.0%, is kept in results.refused in the settings folder.
    EXPECT_NE(refusedResults().find("update workdata set \"AbsorbL1\"=50.0"), std::string::npos)
        << refusedResults();
    EXPECT_TRUE(services.messageBoxes.empty());
    // The refusal is reported only when the results timer fires, by one box captioned "results".
    platform::HeadlessServices::fire(line->main->resultsTimer, 1);
    ASSERT_EQ(services.messageBoxes.size(), 1u);
    EXPECT_EQ(services.messageBoxes[0].caption, "results");
}

// Runs every test once, against SQLite, with the instance named by serverName.
INSTANTIATE_TEST_SUITE_P(SQLite, SuspensionLine, ::testing::Values(Server::SQLite), serverName);

} // namespace

} // namespace inspline
