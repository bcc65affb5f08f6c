/*
 * Checks the SQL text that resultStatements builds for one test row, named by plate and test time,
 * from weighing, suspension, service brake and park brake results. Each case compares the whole
 * vector of statements, so it pins the exact blanks around each = and the order of the statements
 * as well as the values. With history on, the workdata updates are followed by the same updates on
 * wastebook, whose where clause names the time before the plate. The weighing cases get no
 * wastebook update with either flag.
 */
#include "db/result_statements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace inspline {

namespace {

// The milliseconds are 0 here, and every where clause below carries the time to whole seconds.
const TestRowKey row{"AB123", {2026, 12, 12, 15, 30, 45, 0}};
// byPlate and byPlateTight differ only in the blanks around each =. byTime names the time first
// and ends the wastebook updates of the suspension cases.
const std::string byPlate =
    " where \"RegisterNumber\" = 'AB123' and \"TestDateTime\" = '2026-12-12 15:30:45';";
const std::string byPlateTight =
    " where \"RegisterNumber\"='AB123' and \"TestDateTime\"='2026-12-12 15:30:45';";
const std::string byTime =
    " where \"TestDateTime\" = '2026-12-12 15:30:45' and \"RegisterNumber\" = 'AB123';";

// The history flag makes no difference for a weighing: both flags give the same single workdata
// update.
TEST(WeighingStatements, TheLoadGoesToTheVehicleRowOnlyWithTheWheelsOfThePlates) {
    const struct {
        WeighingResult result;
        bool history;
        std::vector<std::string> expected;
    } cases[] = {
        {{1, 1500, std::nullopt}, false, {"update workdata set \"AxleWeight1\" = 1500" + byPlate}},
        {{1, 1500, std::nullopt}, true, {"update workdata set \"AxleWeight1\" = 1500" + byPlate}},
        {{1, 1350, WeighingResult::Wheels{700, 650}},
         false,
         {"update workdata set \"AxleWeight1\" = 1350,\"WWeightL1\" = 700,\"WWeightR1\" = 650" +
          byPlate}},
        {{6, 0, WeighingResult::Wheels{-1, 2147483647}},
         true,
         {"update workdata set \"AxleWeight6\" = 0,\"WWeightL6\" = -1,\"WWeightR6\" = 2147483647" +
          byPlate}},
    };
    // The wheel loads -1 and the largest int32 come out verbatim, and axle 6 shows in the column
    // names as 6.
    for (const auto& c : cases) {
        EXPECT_EQ(resultStatements(c.result, row, c.history), c.expected)
            << c.result.axle << " " << c.result.load;
    }
}

// Wheel 0 maps to L1, wheel 1 to R1 and wheel 3 to R2. The ratio is written with one decimal, and
// the curve as each value followed by one blank, or '' when it is empty.
TEST(SuspensionStatements, RatioAndCurveThenTheImbalanceEachTableInTurn) {
    const struct {
        const char* label;
        // Holds the wheel index, the ratio (empty when the wheel is too light to be rated), the
        // curve and the optional pair of imbalance figures.
        SuspensionResult result;
        bool history;
        std::vector<std::string> expected;
    } cases[] = {
        {"the first wheel: blanks around = in its ratio's clause",
         {0, 60.0f, {250, 4, -2}, std::nullopt},
         false,
         {"update workdata set \"AbsorbL1\"=60.0" + byPlate +
          " update workdata set \"SuspSerL1\"='250 4 -2 '" + byPlateTight}},
        {"the first wheel with its history",
         {0, 60.0f, {180}, std::nullopt},
         true,
         {"update workdata set \"AbsorbL1\"=60.0" + byPlate +
              " update workdata set \"SuspSerL1\"='180 '" + byPlateTight,
          "update wastebook set \"AbsorbL1\"=60.0" + byTime +
              " update wastebook set \"SuspSerL1\"='180 '" + byTime}},
        {"a later wheel",
         {1, 50.0f, {125}, std::nullopt},
         true,
         {"update workdata set \"AbsorbR1\"=50.0" + byPlateTight +
              " update workdata set \"SuspSerR1\"='125 '" + byPlateTight,
          "update wastebook set \"AbsorbR1\"=50.0" + byTime +
              " update wastebook set \"SuspSerR1\"='125 '" + byTime}},
        {"a wheel too light to be rated", {2, std::nullopt, {40}, std::nullopt}, true, {}},
        {"the last wheel too light, the imbalance alone",
         {3, std::nullopt, {30}, std::array<double, 2>{100.0 / 6, 100}},
         true,
         {"update workdata set \"AbsorbX1\"=16.7,\"AbsorbX2\"=100.0" + byPlateTight,
          "update wastebook set \"AbsorbX1\"=16.7,\"AbsorbX2\"=100.0" + byTime}},
        {"the last wheel: workdata's two, then wastebook's two",
         {3, 61.7f, {}, std::array<double, 2>{0, 12.25}},
         true,
         {"update workdata set \"AbsorbR2\"=61.7" + byPlateTight +
              " update workdata set \"SuspSerR2\"=''" + byPlateTight,
          "update workdata set \"AbsorbX1\"=0.0,\"AbsorbX2\"=12.3" + byPlateTight,
          "update wastebook set \"AbsorbR2\"=61.7" + byTime +
              " update wastebook set \"SuspSerR2\"=''" + byTime,
          "update wastebook set \"AbsorbX1\"=0.0,\"AbsorbX2\"=12.3" + byTime}},
        {"the last wheel without history",
         {3, 61.7f, {5}, std::array<double, 2>{0, 12.25}},
         false,
         {"update workdata set \"AbsorbR2\"=61.7" + byPlateTight +
              " update workdata set \"SuspSerR2\"='5 '" + byPlateTight,
          "update workdata set \"AbsorbX1\"=0.0,\"AbsorbX2\"=12.3" + byPlateTight}},
    };
    // A wheel without a ratio gets no ratio or curve update, so the unrated wheel 2 yields an
    // empty vector. The imbalance 100/6 is written as 16.7, and 12.25 as 12.3.
    for (const auto& c : cases) {
        EXPECT_EQ(resultStatements(c.result, row, c.history), c.expected) << c.label;
    }
}

// The apostrophe in this plate is doubled inside every literal that holds it.
const TestRowKey oneil{"O'NEIL", {2026, 3, 14, 9, 26, 53, 0}};

// The service brake gives four statements in order: workdata's values, workdata's two curves, then
// the same two for wastebook. Each template keeps its own blanks, such as those around the = of
// ResRAx1.
TEST(BrakeStatements, TheTemplatesWithTheirBlanksAndEscapedTexts) {
    // The fields in order are the axle, the left and right brake force, the left and right
    // resistance, the weight, the left and right forces at the greatest difference, and the two
    // curves. MaxDiffAx1 600 is 1000 − 400, and opXAtMaxBFAx1 100 is 3000 − 2900.
    const ServiceBrakeResult r{1, 3000, 2900, 100, 60, 1000, 1000, 400, {1, 2}, {3, 4}};
    const std::vector<std::string> service = resultStatements(r, oneil, true);
    const std::vector<std::string> expected{
        "update workdata set \"BFLAx1\"=3000,\"BFRAx1\"=2900,\"ResLAx1\"=100,\"ResRAx1\" = "
        "60,\"opBEffAx1\"=60.2,\"opResRatioLAx1\"=1.0,\"opResRatioRAx1\"=0.6,"
        "\"opXRatioAxW1\"=6.1,\"opXAtMaxBFAx1\"=100,\"opXRatioAtMaxBFAxW1\"=1.0,"
        "\"MaxDiffAx1\"=600,\"BFLAtMaxDiffAx1\"=1000,\"BFRAtMaxDiffAx1\"=400,"
        "\"opXRatioAxF1\"=20.0,\"opXRatioAtMaxBFAxF1\"=3.3 where "
        "\"RegisterNumber\"='O''NEIL' and \"TestDateTime\"='2026-03-14 09:26:53';",
        " update workdata set \"BFLSerialAx1\"='1 2 ' where \"RegisterNumber\"='O''NEIL' and "
        "\"TestDateTime\"='2026-03-14 09:26:53'; update workdata set \"BFRSerialAx1\"='3 4 ' "
        "where \"RegisterNumber\"='O''NEIL' and \"TestDateTime\"='2026-03-14 09:26:53';",
        "update wastebook set \"BFLAx1\"=3000,\"BFRAx1\"=2900,\"ResLAx1\"=100,\"ResRAx1\" = "
        "60,\"opBEffAx1\"=60.2,\"opResRatioLAx1\"=1.0,\"opResRatioRAx1\"=0.6,"
        "\"opXRatioAxW1\"=6.1,\"opXAtMaxBFAx1\"=100,\"opXRatioAtMaxBFAxW1\"=1.0,"
        "\"MaxDiffAx1\"=600,\"BFLAtMaxDiffAx1\"=1000,\"BFRAtMaxDiffAx1\"=400,"
        "\"opXRatioAxF1\"=20.0,\"opXRatioAtMaxBFAxF1\"=3.3 where \"TestDateTime\" = "
        "'2026-03-14 09:26:53' and \"RegisterNumber\" = 'O''NEIL';",
        " update wastebook set \"BFLSerialAx1\"='1 2 ' where \"TestDateTime\" = "
        "'2026-03-14 09:26:53' and \"RegisterNumber\" = 'O''NEIL'; update wastebook set "
        "\"BFRSerialAx1\"='3 4 ' where \"TestDateTime\" = '2026-03-14 09:26:53' and "
        "\"RegisterNumber\" = 'O''NEIL';",
    };
    EXPECT_EQ(service, expected);
    // Without history only the first two statements remain, unchanged.
    EXPECT_EQ(resultStatements(r, oneil, false),
              (std::vector<std::string>{expected[0], expected[1]}));

    // A park brake gives one update per table. Workdata's where clause has a blank after each =
    // but none before it.
    EXPECT_EQ(resultStatements(ParkBrakeResult{6, 1800, 1700}, oneil, true),
              (std::vector<std::string>{
                  "update workdata set \"PFLAx6\"=1800,\"PFRAx6\"=1700 where \"RegisterNumber\"= "
                  "'O''NEIL' and \"TestDateTime\"= '2026-03-14 09:26:53';",
                  "update wastebook set \"PFLAx6\"=1800,\"PFRAx6\"=1700 where \"TestDateTime\" = "
                  "'2026-03-14 09:26:53' and \"RegisterNumber\" = 'O''NEIL';"}));
}

// A curve is every value of the ring, oldest first, each followed by one blank.
TEST(BrakeStatements, ACurveIsEachValueThenOneBlank) {
    // Axle 2 makes the columns end in Ax2. The left curve holds 700 values, and all of them must
    // reach the text.
    ServiceBrakeResult r{2, 0, 0, 0, 0, 0, 0, 0, std::vector<std::int32_t>(700, 0), {}};
    r.curveLeft.back() = -3;
    r.curveRight = {12};
    // Index 1 is the workdata curve statement, which is present even with history off.
    const std::string curves = resultStatements(r, oneil, false).at(1);
    std::string zeros;
    // 699 zeros followed by the -3 set at the back shows that the front of the vector is written
    // first.
    for (int i = 0; i < 699; ++i) {
        zeros += "0 ";
    }
    EXPECT_NE(curves.find("\"BFLSerialAx2\"='" + zeros + "-3 '"), std::string::npos);
    EXPECT_NE(curves.find("\"BFRSerialAx2\"='12 '"), std::string::npos);
}

// The cases pin which ratio columns appear. The six weight ratios drop out at 9 kg and 0 kg and
// stay at 10 kg. The two force ratios drop out when the forces are equal or zero. In wastebook
// they also drop out at 8 N against 5 N, while 11 N keeps them.
TEST(BrakeStatements, RatioColumnsOnlyWhereTheirDivisorIsOne) {
    const std::vector<std::string> weightColumns{"\"opBEffAx1\"",      "\"opResRatioLAx1\"",
                                                 "\"opResRatioRAx1\"", "\"opXRatioAxW1\"",
                                                 "\"opXAtMaxBFAx1\"",  "\"opXRatioAtMaxBFAxW1\""};
    const struct {
        const char* label;
        std::int32_t left, right, weight;
        bool weightRatios, forceRatiosInWorkdata, forceRatiosInWastebook;
    } cases[] = {
        {"8 N and 5 N", 8, 5, 1000, true, true, false},
        {"11 N and 5 N", 11, 5, 1000, true, true, true},
        {"equal forces", 2000, 2000, 1000, true, false, false},
        {"no force", 0, 0, 1000, true, false, false},
        {"9 kg", 2000, 1500, 9, false, true, true},
        {"10 kg", 2000, 1500, 10, true, true, true},
        {"0 kg", 2000, 1500, 0, false, true, true},
    };
    for (const auto& c : cases) {
        // Both resistances are 20, and the forces at the greatest difference equal the forces
        // themselves.
        const ServiceBrakeResult r{1, c.left, c.right, 20, 20, c.weight, c.left, c.right, {}, {}};
        const std::vector<std::string> statements =
            resultStatements(r, {"P", oneil.testTime}, true);
        // With history on, index 0 is workdata's value update and index 2 is wastebook's.
        const std::string& workdata = statements.at(0);
        const std::string& wastebook = statements.at(2);
        for (const std::string& column : weightColumns) {
            EXPECT_EQ(workdata.find(column) != std::string::npos, c.weightRatios) << c.label;
            EXPECT_EQ(wastebook.find(column) != std::string::npos, c.weightRatios) << c.label;
        }
        for (const char* column : {"\"opXRatioAxF1\"", "\"opXRatioAtMaxBFAxF1\""}) {
            EXPECT_EQ(workdata.find(column) != std::string::npos, c.forceRatiosInWorkdata)
                << c.label;
            EXPECT_EQ(wastebook.find(column) != std::string::npos, c.forceRatiosInWastebook)
                << c.label;
        }
        // MaxDiffAx1 is written in every case, and no ratio may come out as inf or nan, even with
        // zero weight or zero force.
        EXPECT_NE(workdata.find("\"MaxDiffAx1\""), std::string::npos) << c.label;
        EXPECT_EQ(workdata.find("inf"), std::string::npos) << c.label;
        EXPECT_EQ(workdata.find("nan"), std::string::npos) << c.label;
    }
}

} // namespace

} // namespace inspline
