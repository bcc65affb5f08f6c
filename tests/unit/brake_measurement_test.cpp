#include "comm/line_controller.h"
#include "config/registry_settings.h"
#include "line/booked_test.h"
#include "line/session_state.h"
#include "stations/brake_curve.h"
#include "stations/brake_forces.h"
#include "stations/brake_statements.h"
#include "stations/rolling_resistance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace inspline {

void PrintTo(const ForcePair& forces, std::ostream* out) {
    *out << "(" << forces.left << ", " << forces.right << ")";
}

namespace {

ForcePair forcesOf(const std::string& text) {
    const std::vector<std::uint8_t> data(text.begin(), text.end());
    return brakeForcesOf(ControllerLine(data, data.size() - 1));
}

TEST(BrakeForces, ValueLinesAreRaisedToTheZeroScaledAndCompensated) {
    const struct {
        const char* label;
        const char* line;
        std::int32_t zeroL, zeroR, scaleL, scaleR;
        float a;
        ForcePair expected;
    } cases[] = {
        {"left larger", "B10000800\n", 0, 0, 9050, 9050, 0.1f, {980, 818}},
        {"right larger", "B08001000\n", 0, 0, 9050, 9050, 0.1f, {820, 982}},
        {"no share", "B10000800\n", 0, 0, 9050, 9050, 0.0f, {1000, 800}},
        {"equal forces", "B05000500\n", 0, 0, 9050, 9050, 0.29f, {500, 500}},
        {"from the zero", "B11001100\n", 100, 0, 10000, 9050, 0.0f, {905, 1100}},
        {"below the zero", "B00501100\n", 100, 0, 10000, 9050, 0.0f, {0, 1100}},
        {"a scale of 0 reads 0", "xxB11001100\n", 0, 0, 0, 9050, 0.0f, {0, 1100}},
        {"the letter is not tested", "Q00100020\n", 0, 0, 9050, 9050, 0.0f, {10, 20}},
    };
    for (const auto& c : cases) {
        lineSession.zeros.brakeLeft = c.zeroL;
        lineSession.zeros.brakeRight = c.zeroR;
        registrySettings.BScaleL = c.scaleL;
        registrySettings.BScaleR = c.scaleR;
        registrySettings.adjratio = c.a;
        EXPECT_EQ(forcesOf(c.line), c.expected) << c.label;
    }
    lineSession.zeros.brakeLeft = lineSession.zeros.brakeRight = 0;
    registrySettings.BScaleL = registrySettings.BScaleR = 10000;
    registrySettings.adjratio = 0;
}

TEST(RollingResistance, AveragesOverResCountPairs) {
    const struct {
        std::int32_t resCount;
        int readings; // of (100, 60)
        ForcePair expected;
    } cases[] = {
        {20, 10, {50, 30}}, {20, 20, {100, 60}}, {20, 45, {100, 60}},
        {1, 1, {100, 60}},  {0, 1, {100, 60}}, // no division by zero: the latest pair
        {-3, 1, {100, 60}},
    };
    for (const auto& c : cases) {
        registrySettings.resCount = c.resCount;
        clearResistanceHistory();
        ForcePair averaged;
        for (int i = 0; i < c.readings; ++i) {
            averaged = averagedResistance({100, 60});
        }
        EXPECT_EQ(averaged, c.expected) << c.resCount << " " << c.readings;
        EXPECT_EQ(resSumLeft, 100.0f * std::min(c.readings, std::max(c.resCount, 1)));
    }
    registrySettings.resCount = 20;
}

TEST(RollingResistance, ASmallAverageIsStoredAsMeasured) {
    registrySettings.resCount = 20;
    clearResistanceHistory();
    ForcePair averaged;
    for (int i = 0; i < 20; ++i) {
        averaged = averagedResistance({4, 5});
    }
    EXPECT_EQ(averaged, (ForcePair{4, 5}));
    clearResistanceHistory();
    EXPECT_EQ(averagedResistance({0, 0}), (ForcePair{0, 0})) << "a free axle";
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::string word;
    for (char c : text) {
        if (c == ' ') {
            out.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    EXPECT_TRUE(word.empty()) << "every value is followed by one blank";
    return out;
}

TEST(BrakeCurve, TheCurveRunsOldestFirstAndStartsWithZerosUntilTheRingIsFull) {
    clearBrakeRing();
    brakeRingNext = 0;
    for (std::int32_t v = 1; v <= 3; ++v) {
        pushBrakeRing({v, -v});
    }
    std::vector<std::string> left = words(brakeCurveLeft());
    ASSERT_EQ(left.size(), brakeRingSize);
    EXPECT_EQ(std::count(left.begin(), left.end(), "0"), 697);
    EXPECT_EQ(left[697] + left[698] + left[699], "123");
    EXPECT_EQ(words(brakeCurveRight())[699], "-3");

    for (std::int32_t v = 4; v <= 702; ++v) {
        pushBrakeRing({v, 0});
    }
    left = words(brakeCurveLeft());
    EXPECT_EQ(left.front(), "3") << "1 and 2 were overwritten";
    EXPECT_EQ(left.back(), "702");
    EXPECT_EQ(brakeRingNext, 2u);
    EXPECT_EQ(brakeRingLast, 1u);

    clearBrakeRing();
    std::string zeros;
    for (std::size_t i = 0; i < brakeRingSize; ++i) {
        zeros += "0 ";
    }
    EXPECT_EQ(brakeCurveLeft(), zeros);
    EXPECT_EQ(brakeRingNext, 2u) << "a cleared ring keeps its slots";
}

const HistoryRow history{"O'NEIL", {2026, 3, 14, 9, 26, 53, 0}};

TEST(BrakeStatements, TheTemplatesWithTheirBlanksAndEscapedTexts) {
    bookedTest.testTime = history.testTime;
    const ServiceBrakeResult r{1, 3000, 2900, 100, 60, 1000, 1000, 400};
    EXPECT_EQ(serviceBrakeStatement(r, "O'NEIL"),
              "update workdata set \"BFLAx1\"=3000,\"BFRAx1\"=2900,\"ResLAx1\"=100,\"ResRAx1\" = "
              "60,\"opBEffAx1\"=60.2,\"opResRatioLAx1\"=1.0,\"opResRatioRAx1\"=0.6,"
              "\"opXRatioAxW1\"=6.1,\"opXAtMaxBFAx1\"=100,\"opXRatioAtMaxBFAxW1\"=1.0,"
              "\"MaxDiffAx1\"=600,\"BFLAtMaxDiffAx1\"=1000,\"BFRAtMaxDiffAx1\"=400,"
              "\"opXRatioAxF1\"=20.0,\"opXRatioAtMaxBFAxF1\"=3.3 where "
              "\"RegisterNumber\"='O''NEIL' and \"TestDateTime\"='2026-03-14 09:26:53';");
    EXPECT_EQ(serviceBrakeStatement(r, history),
              "update wastebook set \"BFLAx1\"=3000,\"BFRAx1\"=2900,\"ResLAx1\"=100,\"ResRAx1\" = "
              "60,\"opBEffAx1\"=60.2,\"opResRatioLAx1\"=1.0,\"opResRatioRAx1\"=0.6,"
              "\"opXRatioAxW1\"=6.1,\"opXAtMaxBFAx1\"=100,\"opXRatioAtMaxBFAxW1\"=1.0,"
              "\"MaxDiffAx1\"=600,\"BFLAtMaxDiffAx1\"=1000,\"BFRAtMaxDiffAx1\"=400,"
              "\"opXRatioAxF1\"=20.0,\"opXRatioAtMaxBFAxF1\"=3.3 where \"TestDateTime\" = "
              "'2026-03-14 09:26:53' and \"RegisterNumber\" = 'O''NEIL';");
    EXPECT_EQ(brakeCurveStatement(2, "1 2 ", "3 4 ", "O'NEIL"),
              " update workdata set \"BFLSerialAx2\"='1 2 ' where \"RegisterNumber\"='O''NEIL' and "
              "\"TestDateTime\"='2026-03-14 09:26:53'; update workdata set \"BFRSerialAx2\"='3 4 ' "
              "where \"RegisterNumber\"='O''NEIL' and \"TestDateTime\"='2026-03-14 09:26:53';");
    EXPECT_EQ(brakeCurveStatement(2, "1 2 ", "3 4 ", history),
              " update wastebook set \"BFLSerialAx2\"='1 2 ' where \"TestDateTime\" = "
              "'2026-03-14 09:26:53' and \"RegisterNumber\" = 'O''NEIL'; update wastebook set "
              "\"BFRSerialAx2\"='3 4 ' where \"TestDateTime\" = '2026-03-14 09:26:53' and "
              "\"RegisterNumber\" = 'O''NEIL';");
    EXPECT_EQ(parkBrakeStatement(6, 1800, 1700, "O'NEIL"),
              "update workdata set \"PFLAx6\"=1800,\"PFRAx6\"=1700 where \"RegisterNumber\"= "
              "'O''NEIL' and \"TestDateTime\"= '2026-03-14 09:26:53';");
    EXPECT_EQ(parkBrakeStatement(6, 1800, 1700, history),
              "update wastebook set \"PFLAx6\"=1800,\"PFRAx6\"=1700 where \"TestDateTime\" = "
              "'2026-03-14 09:26:53' and \"RegisterNumber\" = 'O''NEIL';");
}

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
        const ServiceBrakeResult r{1, c.left, c.right, 20, 20, c.weight, c.left, c.right};
        const std::string workdata = serviceBrakeStatement(r, "P");
        const std::string wastebook = serviceBrakeStatement(r, history);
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
        EXPECT_NE(workdata.find("\"MaxDiffAx1\""), std::string::npos) << c.label;
        EXPECT_EQ(workdata.find("inf"), std::string::npos) << c.label;
        EXPECT_EQ(workdata.find("nan"), std::string::npos) << c.label;
    }
}

} // namespace

} // namespace inspline
