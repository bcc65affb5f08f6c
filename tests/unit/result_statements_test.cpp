#include "db/result_statements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace inspline {

namespace {

const TestRowKey row{"AB123", {2026, 12, 12, 15, 30, 45, 0}};
const std::string byPlate =
    " where \"RegisterNumber\" = 'AB123' and \"TestDateTime\" = '2026-12-12 15:30:45';";
const std::string byPlateTight =
    " where \"RegisterNumber\"='AB123' and \"TestDateTime\"='2026-12-12 15:30:45';";
const std::string byTime =
    " where \"TestDateTime\" = '2026-12-12 15:30:45' and \"RegisterNumber\" = 'AB123';";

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
    for (const auto& c : cases) {
        EXPECT_EQ(resultStatements(c.result, row, c.history), c.expected)
            << c.result.axle << " " << c.result.load;
    }
}

TEST(SuspensionStatements, RatioAndCurveThenTheImbalanceEachTableInTurn) {
    const struct {
        const char* label;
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
    for (const auto& c : cases) {
        EXPECT_EQ(resultStatements(c.result, row, c.history), c.expected) << c.label;
    }
}

} // namespace

} // namespace inspline
