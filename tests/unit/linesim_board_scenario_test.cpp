/*
 * Checks the line simulator's scenario reader in three ways. A complete file is parsed and
 * compared field by field against a hand-built Scenario. The shipped example files are loaded from
 * disk. A table of malformed texts must each be rejected with a ScenarioError whose message gives
 * the file name, the line at fault and the reason.
 */
#include "tools/linesim/scenario.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using linesim::Scenario;
using linesim::ScenarioError;

// Reads the text through a string stream under the name "car.ini", so every expected error message
// in this file begins with that name.
Scenario parse(const std::string& text) {
    std::istringstream in(text);
    return linesim::parseScenario(in, "car.ini");
}

// The text mixes layouts the reader must accept alike: a comment line, blank lines, leading zeros
// as in "0120", runs of spaces as in "5   30", and an indented "load=380 390" with no spaces
// around the sign.
const std::string good = R"(# a truck
[vehicle]
plate = B-KX 4127
[line]
weigher = plates
pace = 5   30
noise = 7
split = 3
seed = 42

[zero]
side_slip = 5000
brake = 0120   118
weigh = 210 0205
[scale]
side_slip = 9000
brake = 5000 5100
weigh = 3500 3600

[axle]
load = 480 470
side_slip = -2.5
absorption = 62 58
[axle]
  load=380 390
[brake]
axle = 1
kind = service
force = 3100 3000
rise = 0.75
resistance = 50 45
imbalance = 3100 1500
fails = 1
stops = 2
off_centre = 1
leaves = no
unplug = 6.25
unplugged_for = 2
[brake]
axle = 2
kind = park
force = 1750 1700
silent = 1.5
silent_for = 4
[calibration]
brake = 3000 3000
weigh = 500 0
side_slip = -3
after = 7.5
)";

TEST(ScenarioParse, ReadsEveryFieldOfAGoodFile) {
    Scenario expected;
    expected.plate = "B-KX 4127";
    // "weigher = plates" is expected as true, followed by the pace, noise, split and seed values
    // in the order the file gives them.
    expected.line = {true, 5, 30, 7, 3, 42};
    expected.zero = {5000, {120, 118}, {210, 205}};
    expected.scale = {9000, {5000, 5100}, {3500, 3600}};
    // Side slip in m/km with one decimal is held in tenths, so -2.5 becomes -25. The second axle
    // gives neither side_slip nor absorption, so both stay empty.
    expected.axles = {{{480, 470}, -25, linesim::Pair{62, 58}}, {{380, 390}, {}, {}}};
    // Seconds are held as milliseconds: rise 0.75 becomes 750 and unplug 6.25 becomes 6250. The
    // second run shows the defaults for keys it omits: rise 1000, resistance 40 and 40, leaves
    // true, an unplugged span of 3000 and a silent span of 5000. The first run keeps that 5000
    // because it gives no silent_for.
    expected.brakes = {
        {1,
         linesim::BrakeKind::service,
         {3100, 3000},
         750,
         {50, 45},
         linesim::Pair{3100, 1500},
         1,
         2,
         1,
         false,
         6250,
         2000,
         std::nullopt,
         std::nullopt,
         5000},
        {2,
         linesim::BrakeKind::park,
         {1750, 1700},
         1000,
         {40, 40},
         std::nullopt,
         0,
         0,
         0,
         true,
         std::nullopt,
         3000,
         std::nullopt,
         1500,
         4000},
    };
    // "after = 7.5" is expected as 7500 ms, following the same seconds-to-milliseconds rule as the
    // brake runs.
    expected.calibration =
        linesim::CalibrationLoads{linesim::Pair{3000, 3000}, linesim::Pair{500, 0}, -3, 7500};
    // Compares with Scenario's equality, so a single misread field fails the whole check.
    EXPECT_EQ(parse(good), expected);
}

// LINESIM_SCENARIOS names the directory of the example files. Each example must load and give at
// least two axles and two brake runs.
TEST(ScenarioParse, ShippedExamplesLoad) {
    for (const char* name : {"car_passes", "truck_retest", "car_gives_up", "car_silent"}) {
        SCOPED_TRACE(name);
        const Scenario scenario =
            linesim::loadScenario(std::string(LINESIM_SCENARIOS "/") + name + ".ini");
        EXPECT_GE(scenario.axles.size(), 2u);
        EXPECT_GE(scenario.brakes.size(), 2u);
    }
}

TEST(ScenarioParse, MissingFileIsNamed) {
    try {
        linesim::loadScenario("/nonexistent/car.ini");
        FAIL() << "no error";
    } catch (const ScenarioError& error) {
        // A file that cannot be opened is named by the path as given, with no line number.
        EXPECT_EQ(std::string(error.what()), "/nonexistent/car.ini: cannot be opened");
    }
}

// Each bad file names the line at fault and the reason.
TEST(ScenarioParse, BadFilesNameLineAndReason) {
    const std::string zero = "[zero]\nside_slip = 5000\nbrake = 120 118\nweigh = 210 205\n";
    const std::string axles = "[axle]\nload = 1 2\nside_slip = 3\n[axle]\nload = 4 5\n";
    const std::string vehicle = "[vehicle]\nplate = X\n";
    const std::string car = vehicle + zero + axles; // lines 1 to 11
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
        {vehicle + "[zero]\nside_slip = 5000\nbrake = 120\nweigh = 1 2\n",
         "car.ini:5: \"brake\" takes two raw readings, left and right, not \"120\""},
        {vehicle + "[zero]\nside_slip = 5000\nbrake = 1 2x\nweigh = 1 2\n",
         "car.ini:5: \"brake\" takes raw readings from 0 to 9999, not \"2x\""},
        {vehicle + zero + "[axle]\nload = 1 2\n[axle]\nload = 1 2\n",
         "car.ini:7: the front axle lacks \"side_slip\""},
        {vehicle + zero + "[axle]\nload = 1 2\nside_slip = 0.25\n",
         "car.ini:9: \"side_slip\" takes m/km with one decimal, not \"0.25\""},
        {vehicle + zero + "[axle]\nload = 1 2\nside_slip = 3\n",
         "car.ini:9: a vehicle has at least two [axle] sections"},
        {vehicle + axles, "car.ini:7: no [zero] section"},
        {zero + axles, "car.ini:9: no [vehicle] section"},
        {vehicle + vehicle + zero + axles, "car.ini:3: [vehicle] given twice"},
        {"", "car.ini:1: no [vehicle] section"},
        {"[line]\nweigher = scale\n" + car,
         "car.ini:2: \"weigher\" takes dedicated or plates, not \"scale\""},
        {"[line]\npace = 20 10\n" + car, "car.ini:2: \"pace\" takes the shortest time first"},
        {"[scale]\nbrake = 0 10000\n" + car,
         "car.ini:2: \"brake\" takes scale factors from 1 to 1000000, not \"0\""},
        {car + "[brake]\naxle = 3\nkind = service\nforce = 1 1\n",
         "car.ini:13: \"axle\" takes an axle number from 1 to 2, not \"3\""},
        {car + "[brake]\naxle = 1\nkind = hand\nforce = 1 1\n",
         "car.ini:14: \"kind\" takes service or park, not \"hand\""},
        {car + "[brake]\naxle = 1\nkind = park\nforce = 1 1\nfails = 1\n",
         "car.ini:16: \"fails\" needs the \"imbalance\" forces"},
        {car + "[brake]\naxle = 1\nkind = park\nforce = 1 1\nleaves = maybe\n",
         "car.ini:16: \"leaves\" takes yes or no, not \"maybe\""},
        {car + "[brake]\naxle = 1\nkind = park\nforce = 1 1\nunplug = 1.0005\n",
         "car.ini:16: \"unplug\" takes seconds, not \"1.0005\""},
        {car + "[brake]\naxle = 1\nkind = park\nforce = 1 1\nunplug = 1\nsilent = 2\n",
         "car.ini:17: \"silent\" and \"unplug\" are faults of different runs"},
        // At the default scale a raw step is 0.905 N: 9050 N is the last force that fits.
        {car + "[brake]\naxle = 1\nkind = park\nforce = 9000 9050\n",
         "car.ini:12: the brake tester cannot read these forces at its scale"},
        {car + "[calibration]\nbrake = 9100 0\n",
         "car.ini:12: the stands cannot read these loads at their scale"},
        {vehicle + zero + "[axle]\nload = 980 0\nside_slip = 3\n[axle]\nload = 4 5\n",
         "car.ini:7: the weigher cannot read this axle's load at its scale"},
        {vehicle + zero + "[axle]\nload = 100 100\nside_slip = 3\nabsorption = 60 60\n" +
             "[axle]\nload = 4 5\n",
         "car.ini:7: a suspension run needs \"weigher = plates\" in [line]"},
        {"[line]\nweigher = plates\n" + vehicle + zero +
             "[axle]\nload = 200 100\nside_slip = 3\nabsorption = 60 60\n[axle]\nload = 4 5\n",
         "car.ini:9: a suspension run of this axle goes beyond the raw reading 3999 of the short "
         "lines at this weigher scale"},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.text);
        try {
            parse(bad.text);
            // ADD_FAILURE, unlike FAIL, does not return from the test, so the remaining cases
            // still run after one is wrongly accepted.
            ADD_FAILURE() << "accepted";
        } catch (const ScenarioError& error) {
            // Only a ScenarioError is caught, so any other exception fails the whole test instead
            // of a single case.
            EXPECT_EQ(std::string(error.what()), bad.error);
        }
    }
}

} // namespace
