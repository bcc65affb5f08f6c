#pragma once

#include "platform/forms/geometry.h"
#include "platform/settings_file.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace inspline {

// Settings of control.ini that are not captions, one struct per section of the file; the
// file's keys are in the field table of control_settings.cpp. Read once while the main window
// is built; touched only on the user-interface thread.

inline constexpr const char* defaultDatabaseConnection = "DSN=testdata;UID=postgres;PWD=48310936";

// The guidance texts when the file has none: two blanks each, none at index 0.
std::array<std::string, 100> defaultPromptTexts();

// The guidance texts the program shows, by what they say; the value is the text's number in
// [prompt] (msg<n>).
enum class Guidance : std::size_t {
    crossSlipPlate = 3,
    axleOnPlates = 5,
    axleOnScale = 6,
    stayOnRollers = 7,
    testFinished = 8,
    releasePedal = 13,
    brakeRetest = 14,
    releaseBrake = 15,
    axle = 16,
    brake = 17,
    parkBrake = 18,
    pass = 19,
    fail = 20,
    retest = 21,
    scaleCalibration = 22,
    slipCalibration = 23,
    rollersRunning = 24,
    restarting = 25,
    dragTest = 26,
    pullHandbrake = 27,
    brakeTest = 28,
    welcome = 31,
    lineTitle = 32,
    driveOff = 35,
    weighingStayStill = 37,
    sideSlip = 38,
    calibration = 39,
    suspensionTest = 42,
    ontoRollers = 44,
    brakeTestVoid = 45,
};

// tm_limit
struct TimingSettings {
    // Readings of the spin-up before the rolling resistance is measured.
    std::int32_t spinUpReadings = 30;
    // After a brake's result: the vehicle counts as gone from the rollers after this.
    std::uint32_t vehicleGoneSeconds = 8;
    std::uint32_t brakeTestSeconds = 8;
    // After a brake's result: when the driver is told to drive off.
    float driveOffTipSeconds = 2.2f;
};

// threshold
struct ThresholdSettings {
    // A step of the weight between two readings this large or larger starts its standing
    // still over.
    std::int32_t weightStableStep = 10;
    // The weight above which an axle is on the plates.
    std::int32_t axleWeightLimit = 100;
};

// key_default: the main window's three buttons (size in points).
struct ButtonSettings {
    std::int32_t fontSize = 24;
    std::string fontName = "ms sans serif";
};

// LEDScreen
struct LedSettings {
    std::string fontName = "ms sans serif";
    std::int32_t fontHeight = 16;
    // The screen's address, the first byte of each frame.
    std::int32_t address = 1;
    std::string portSettings = "115200,N,8,1";
    std::int32_t pixelHeight = 16;
    std::int32_t pixelWidth = 128;
};

// MEGA128: the line controller board.
struct ControllerSettings {
    std::string portSettings = "57600,N,8,1";
};

// behavior: on only for the exact text "yes".
struct BehaviourSettings {
    // A history row (wastebook) for every test.
    bool recordHistory = false;
    bool judgeAll = false;
    bool testLights = false;
};

// prompt: guidance text n is key msg<n>, index 1..99 (entry 0 unused).
struct GuidanceTexts {
    std::array<std::string, 100> texts = defaultPromptTexts();

    const std::string& text(Guidance g) const { return texts[static_cast<std::size_t>(g)]; }
    std::string& text(Guidance g) { return texts[static_cast<std::size_t>(g)]; }
};

// Font character sets: prompt/charset for configurable labels, login/charset for the booking
// window's input boxes; the default text is "THAI_CHARSET".
struct CharsetSettings {
    std::int32_t text = platform::charsets::thai;
    std::int32_t input = platform::charsets::thai;
};

// database
struct DatabaseSettings {
    // The results database's connection text, the data source "testdata" with the user
    // "postgres" unless the file names another one.
    std::string connection = defaultDatabaseConnection;
    // The folder of the results journal; empty, the settings folder; a relative one is beside
    // control.ini.
    std::string journalFolder;
    // The line's number among the lines that store into one database: each line's tests are
    // sealed in a chain of their own.
    std::int32_t line = 1;
    // What the operator is told while results are kept on this computer because the database
    // cannot take them; the others are followed by a count, a statement, a file or a folder.
    std::string resultsKeptNotice = "The results database cannot be reached. Results are kept "
                                    "on this computer and written when it is back.";
    std::string resultsWrittenNotice = "Kept results written to the database:";
    std::string resultRefusedNotice = "The results database refused a result. It is not written; "
                                      "it is kept in the file named below:";
    std::string resultInDoubtNotice = "A kept result may have been written before the "
                                      "connection broke; it was not written again:";
    std::string journalDamagedNotice = "The results journal was damaged. Every readable result "
                                       "in it is kept; the damaged file was copied to:";
    std::string journalInUseNotice = "Another program keeps its results in this folder. This "
                                     "program starts no tests:";
    std::string journalUnwritableNotice = "Results cannot be kept in this folder. This program "
                                          "starts no tests:";
    // Followed by the statement and the reason: a station's result that could not be stored,
    // nor kept; the test went on without it.
    std::string resultNotStoredNotice =
        "A result could not be stored; the test went on without it:";
};

// ports: what the operator is told when a device's port is lost and when it is back;
// {device} stands for the device's name, {port} for the port's name.
struct PortNotices {
    std::string controllerName = "line controller";
    std::string ledScreenName = "LED screen";
    std::string lostNotice = "The {device} on {port} was lost; reconnecting...";
    std::string backNotice = "The {device} on {port} is back.";
    // After the lost notice of a board whose port is open but that sent nothing.
    std::string silentNotice =
        "It sent nothing for 3 seconds while a measurement waited for its readings.";
    // A booking refused while the line controller is away.
    std::string noBookingNotice = "The {device} on {port} is not connected: no test can start "
                                  "until it is back.";
};

// report: the inspection report's texts, and the limits of the items the line does not judge:
// side slip either way in m/km, the least suspension absorption and the largest left-right
// absorption difference in %.
struct ReportSettings {
    // The folder the reports are written to; a relative one is beside control.ini.
    std::string folder = "reports";
    // Told with the reason when a finished test's report could not be written.
    std::string notWrittenNotice = "The inspection report could not be written:";
    std::string title = "Vehicle inspection report";
    std::string station = "Vehicle inspection station";
    std::string line = "Line 1";
    std::string plate = "Plate";
    std::string model = "Model";
    std::string owner = "Owner";
    std::string axles = "Axles";
    std::string tested = "Tested";
    std::string inspection = "Inspection";
    std::string first = "first inspection";
    std::string repeat = "re-inspection";
    std::string sideSlip = "Side slip";
    std::string weights = "Weights";
    std::string axle = "Axle";
    std::string left = "Left";
    std::string right = "Right";
    std::string axleLoad = "Axle load";
    std::string total = "Vehicle";
    std::string value = "Value";
    std::string limit = "Limit";
    std::string result = "Result";
    std::string suspension = "Suspension";
    std::string absorption = "Absorption";
    std::string difference = "Left-right difference";
    std::string brakes = "Brakes";
    std::string serviceBrake = "Service brake";
    std::string parkBrake = "Park brake";
    std::string imbalance = "Imbalance";
    std::string resistance = "Rolling resistance";
    std::string efficiency = "Efficiency";
    std::string curve = "Force curve";
    std::string vehicleChecks = "Vehicle brake checks";
    std::string vehicleService = "Service brake force / weight force";
    std::string vehiclePark = "Park brake force / weight force";
    std::string passed = "passed";
    std::string failed = "failed";
    std::string notTested = "not tested";
    std::string verdict = "Overall verdict";
    std::string seal = "Seal";
    // After the seal's first digits; {sequence} and {line} are its place in its line's chain.
    std::string sealNumber = "No. {sequence}, line {line}";
    std::string notSealed = "not sealed";
    // Instead of the verdict, when the stored results no longer match the test's seal.
    std::string tampered = "The results were changed: they do not match the seal";
    float sideSlipMost = 5;
    float absorptionLeast = 40;
    float absorptionDifferenceMost = 15;
};

// cutoff: what the operator is told at start when the program was killed or lost its power in
// the middle of a test; the station is named with the report's texts, or the booking's and the
// test start's here.
struct CutOffTexts {
    // Followed by the plate, the test's time and the station.
    std::string notice = "The last test was cut off when the program stopped. Its results so far "
                         "are kept as measured; book the vehicle again to test it anew:";
    // Followed by the plate and the test's time: a test cut off at its end text, whose results
    // were all stored or kept; its report is written.
    std::string endNotice = "The last test was cut off at its end text, after all its results "
                            "were stored. Its report is written now:";
    // Followed by the file and what is wrong with it.
    std::string damagedNotice = "The last test may have been cut off when the program stopped, "
                                "but its record cannot be read:";
    // Followed by the reason: the program could not tell after a stop which test it cut off.
    std::string notKeptNotice = "The test under way cannot be recorded on this computer:";
    std::string booking = "Booking";
    std::string testStart = "Test start";
};

struct ControlSettings {
    TimingSettings timing;
    ThresholdSettings thresholds;
    ButtonSettings buttons;
    LedSettings ledScreen;
    ControllerSettings controller;
    BehaviourSettings behaviour;
    GuidanceTexts guidance;
    CharsetSettings charsets;
    DatabaseSettings database;
    PortNotices ports;
    ReportSettings report;
    CutOffTexts cutOff;
};
// The settings the program runs with.
extern ControlSettings controlSettings;

// Every setting to its built-in default: what the line runs with when the file, a section or
// a key is missing.
void setControlSettingsDefaults();

// The folder of control.ini and the inspection item list: the registry's dir4inifile when it
// is set, else the whole current directory.
std::string settingsDir();
// control.ini in settingsDir().
std::string controlSettingsPath();
// Every setting above and every caption from the file, each missing or unreadable one at its
// default, the timing values adjusted into their ranges.
void readControlSettings(const platform::SettingsFile& file);

} // namespace inspline
