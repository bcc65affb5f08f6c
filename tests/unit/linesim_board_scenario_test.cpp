#include "tools/linesim/scenario.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using linesim::Scenario;
using linesim::ScenarioError;

Scenario parse(const std::string& text) {
    std::istringstream in(text);
    return linesim::parseScenario(in, "car.ini");
}

const std::string good = R"(# a car
[vehicle]
plate = B-KX 4127

[zero]
side_slip = 5000
brake = 0120   118
weigh = 210 0205

[axle]
load = 2840 2795
side_slip = 5030
[axle]
  load=2210 2260
  side_slip	= 4985
)";

TEST(ScenarioParse, ReadsEveryFieldOfAGoodFile) {
    const Scenario expected{
        "B-KX 4127", {5000, {120, 118}, {210, 205}}, {{{2840, 2795}, 5030}, {{2210, 2260}, 4985}}};
    EXPECT_EQ(parse(good), expected);
}

TEST(ScenarioParse, ShippedExampleLoads) {
    const Scenario car = linesim::loadScenario(LINESIM_SCENARIOS "/car_passes.ini");
    EXPECT_EQ(car.plate, "B-KX 4127");
    EXPECT_EQ(car.axles.size(), 2u);
}

TEST(ScenarioParse, MissingFileIsNamed) {
    try {
        linesim::loadScenario("/nonexistent/car.ini");
        FAIL() << "no error";
    } catch (const ScenarioError& error) {
        EXPECT_EQ(std::string(error.what()), "/nonexistent/car.ini: cannot be opened");
    }
}

// Each bad file is the good one with one line replaced; the error names that line.
TEST(ScenarioParse, BadFilesNameLineAndReason) {
    const std::string zero = "[zero]\nside_slip = 5000\nbrake = 120 118\nweigh = 210 205\n";
    const std::string axles =
        "[axle]\nload = 1 2\nside_slip = 3\n[axle]\nload = 4 5\nside_slip = 6\n";
    const std::string vehicle = "[vehicle]\nplate = X\n";
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"plate = X\n" + zero + axles, "car.ini:1: a key before the first [section]"},
        {vehicle + "[zero\n", "car.ini:3: a section header ends in ']'"},
        {vehicle + "[brakes]\n", "car.ini:3: unknown section [brakes]"},
        {vehicle + "just words\n", "car.ini:3: expected \"key = value\" or a [section]"},
        {vehicle + "colour =\n", "car.ini:3: expected \"key = value\" with both sides given"},
        {vehicle + "plate = Y\n", "car.ini:3: \"plate\" given twice in [vehicle]"},
        {vehicle + "colour = red\n" + zero + axles,
         "car.ini:3: unknown key \"colour\" in [vehicle]"},
        {"[vehicle]\n" + zero + axles, "car.ini:1: [vehicle] lacks \"plate\""},
        {vehicle + "[zero]\nside_slip = 10000\n",
         "car.ini:4: \"side_slip\" takes raw readings from 0 to 9999, not \"10000\""},
        {vehicle + "[zero]\nside_slip = -1\n",
         "car.ini:4: \"side_slip\" takes raw readings from 0 to 9999, not \"-1\""},
        {vehicle + "[zero]\nside_slip = 5000\nbrake = 120\nweigh = 1 2\n",
         "car.ini:5: \"brake\" takes two raw readings, left and right, not \"120\""},
        {vehicle + "[zero]\nside_slip = 5000\nbrake = 1 2 3\nweigh = 1 2\n",
         "car.ini:5: \"brake\" takes two raw readings, left and right, not \"1 2 3\""},
        {vehicle + "[zero]\nside_slip = 5000\nbrake = 1 2x\nweigh = 1 2\n",
         "car.ini:5: \"brake\" takes raw readings from 0 to 9999, not \"2x\""},
        {vehicle + zero + "[axle]\nload = 1 2\n", "car.ini:7: [axle] lacks \"side_slip\""},
        {vehicle + zero + "[axle]\nload = 1 2\nside_slip = 3\n",
         "car.ini:9: a vehicle has at least two [axle] sections"},
        {vehicle + axles, "car.ini:8: no [zero] section"},
        {zero + axles, "car.ini:10: no [vehicle] section"},
        {vehicle + vehicle + zero + axles, "car.ini:3: [vehicle] given twice"},
        {"", "car.ini:1: no [vehicle] section"},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.text);
        try {
            parse(bad.text);
            ADD_FAILURE() << "accepted";
        } catch (const ScenarioError& error) {
            EXPECT_EQ(std::string(error.what()), bad.error);
        }
    }
}

} // namespace
