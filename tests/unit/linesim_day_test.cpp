/*
 * Tests linesim's day-file parser. parse feeds text through parseDay under the display name
 * "day.txt" with a chosen folder, and write creates a scenario file with its folders. Each day
 * line names one scenario, read from the folder unless the path is absolute; '#' comments, blank
 * lines and surrounding whitespace, including a trailing carriage return, are dropped. Errors are
 * ScenarioError messages led by the day's name and line number. loadDay reads a day from disk.
 */
#include "tests/unit/temp_dir.h"
#include "tools/linesim/day.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using linesim::DayVehicle;
using linesim::ScenarioError;

// The folder of shipped scenarios, given at build time.
const std::string shipped = LINESIM_SCENARIOS;

std::vector<DayVehicle> parse(const std::string& text, const std::filesystem::path& folder) {
    std::istringstream stream(text);
    // "day.txt" appears only in error messages; relative scenario names resolve against folder.
    return linesim::parseDay(stream, "day.txt", folder);
}

void write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// Vehicles come in the day's order, each named as the day names it and read from the day's
// folder, or from where an absolute path says.
TEST(DayParse, NamesOneScenarioALineSkippingCommentsAndBlanks) {
    TempDir folder;
    write(folder.path() / "vans/van.ini",
          "[vehicle]\nplate = M-AB 12\n[zero]\nside_slip = 5000\nbrake = 120 118\nweigh = 210 205\n"
          "[axle]\nload = 1 2\nside_slip = 3\n[axle]\nload = 4 5\n");
    // Copied so the relative name truck_retest.ini resolves inside the temporary folder.
    std::filesystem::copy_file(shipped + "/truck_retest.ini", folder.path() / "truck_retest.ini");
    const struct {
        std::string text;
        std::vector<std::string> names;
        std::vector<std::string> plates;
    } cases[] = {
        {"truck_retest.ini\n", {"truck_retest.ini"}, {"HB-TR 8812"}},
        {"# the morning\n\n  vans/van.ini  \n\t\ntruck_retest.ini # retested\n#vans/van.ini\n",
         {"vans/van.ini", "truck_retest.ini"},
         {"M-AB 12", "HB-TR 8812"}},
        {"vans/van.ini\nvans/van.ini\r\n" + shipped + "/car_passes.ini",
         {"vans/van.ini", "vans/van.ini", shipped + "/car_passes.ini"},
         {"M-AB 12", "M-AB 12", "B-KX 4127"}},
    };
    for (const auto& day : cases) {
        SCOPED_TRACE(day.text);
        // The same file named twice loads twice, and an absolute path is read where it points.
        const auto vehicles = parse(day.text, folder.path());
        std::vector<std::string> names, plates;
        for (const DayVehicle& vehicle : vehicles) {
            names.push_back(vehicle.name);
            plates.push_back(vehicle.scenario.plate);
        }
        EXPECT_EQ(names, day.names);
        EXPECT_EQ(plates, day.plates);
    }
}

TEST(DayParse, BadDaysNameTheDaysLineAndTheReason) {
    TempDir folder;
    write(folder.path() / "bad.ini", "plate = X\n");
    std::filesystem::copy_file(shipped + "/car_passes.ini", folder.path() / "car_passes.ini");
    // Resolved names in errors begin with the folder path and a slash.
    const std::string in = folder.path().string() + "/";
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"", "day.txt: names no scenario"},
        {"# nothing today\n\n", "day.txt: names no scenario"},
        {"car_passes.ini\n\nmissing.ini\n", "day.txt:3: " + in + "missing.ini: cannot be opened"},
        {"car_passes\n", "day.txt:1: " + in + "car_passes: cannot be opened"},
        {"# first\nbad.ini\n", "day.txt:2: " + in + "bad.ini:1: a key before the first [section]"},
    };
    // Each case must throw. Line numbers count blank and comment lines, so missing.ini on the
    // third line gives "day.txt:3: ". A scenario error is nested after the day's line, as with
    // bad.ini.
    for (const auto& day : cases) {
        SCOPED_TRACE(day.text);
        try {
            parse(day.text, folder.path());
            ADD_FAILURE() << "accepted";
        } catch (const ScenarioError& error) {
            EXPECT_EQ(std::string(error.what()), day.error);
        }
    }
}

TEST(DayParse, TheShippedExampleLoads) {
    // day_example.txt names three vehicles.
    const auto day = linesim::loadDay(shipped + "/day_example.txt");
    EXPECT_EQ(day.size(), 3u);
}

TEST(DayParse, AMissingDayIsNamed) {
    try {
        // A day that cannot be opened is named by its path alone, with no line number.
        linesim::loadDay("/nonexistent/day.txt");
        FAIL() << "no error";
    } catch (const ScenarioError& error) {
        EXPECT_EQ(std::string(error.what()), "/nonexistent/day.txt: cannot be opened");
    }
}

} // namespace
