#include "db/result_statements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace inspline {

namespace {

const TestRowKey row{"O'NEIL", {2026, 3, 14, 9, 26, 53, 0}};

TEST(BrakeStatements, TheTemplatesWithTheirBlanksAndEscapedTexts) {
    const ServiceBrakeResult r{1, 3000, 2900, 100, 60, 1000, 1000, 400, {1, 2}, {3, 4}};
    const std::vector<std::string> service = resultStatements(r, row, true);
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
    EXPECT_EQ(resultStatements(r, row, false),
              (std::vector<std::string>{expected[0], expected[1]}));

    EXPECT_EQ(resultStatements(ParkBrakeResult{6, 1800, 1700}, row, true),
              (std::vector<std::string>{
                  "update workdata set \"PFLAx6\"=1800,\"PFRAx6\"=1700 where \"RegisterNumber\"= "
                  "'O''NEIL' and \"TestDateTime\"= '2026-03-14 09:26:53';",
                  "update wastebook set \"PFLAx6\"=1800,\"PFRAx6\"=1700 where \"TestDateTime\" = "
                  "'2026-03-14 09:26:53' and \"RegisterNumber\" = 'O''NEIL';"}));
}

// A curve is every value of the ring, oldest first, each followed by one blank.
TEST(BrakeStatements, ACurveIsEachValueThenOneBlank) {
    ServiceBrakeResult r{2, 0, 0, 0, 0, 0, 0, 0, std::vector<std::int32_t>(700, 0), {}};
    r.curveLeft.back() = -3;
    r.curveRight = {12};
    const std::string curves = resultStatements(r, row, false).at(1);
    std::string zeros;
    for (int i = 0; i < 699; ++i) {
        zeros += "0 ";
    }
    EXPECT_NE(curves.find("\"BFLSerialAx2\"='" + zeros + "-3 '"), std::string::npos);
    EXPECT_NE(curves.find("\"BFRSerialAx2\"='12 '"), std::string::npos);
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
        const ServiceBrakeResult r{1, c.left, c.right, 20, 20, c.weight, c.left, c.right, {}, {}};
        const std::vector<std::string> statements = resultStatements(r, {"P", row.testTime}, true);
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
        EXPECT_NE(workdata.find("\"MaxDiffAx1\""), std::string::npos) << c.label;
        EXPECT_EQ(workdata.find("inf"), std::string::npos) << c.label;
        EXPECT_EQ(workdata.find("nan"), std::string::npos) << c.label;
    }
}

} // namespace

} // namespace inspline
