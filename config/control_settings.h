#pragma once

#include "platform/forms/geometry.h"
#include "platform/settings_file.h"

#include <array>
#include <cstdint>
#include <string>

namespace inspline {

// Settings of control.ini that are not captions, named after their keys where the key names
// them. Read once while the main window is built; touched only on the user-interface thread.

inline constexpr const char* defaultDatabaseConnection = "DSN=testdata;UID=postgres;PWD=48310936";

// The guidance texts when the file has none: two blanks each, none at index 0.
std::array<std::string, 100> defaultPromptTexts();

struct ControlSettings {
    // tm_limit
    std::int32_t startResAfter = 30;
    std::uint32_t assertGoneAfter = 8;
    std::uint32_t time4braketest = 8;
    float time4tipsrollerrun = 2.2f;
    // threshold
    std::int32_t WStableLimit = 10;
    std::int32_t AxleWeightLimit = 100;
    // key_default: the main window's three buttons (size in points).
    std::int32_t buttonFontSize = 24;
    std::string buttonFontName = "ms sans serif";
    // LEDScreen
    std::string ledFontName = "ms sans serif";
    std::int32_t ledFontHeight = 16;
    std::int32_t LEDid = 1;
    std::string ledPortSettings = "115200,N,8,1";
    std::int32_t ledPixelHeight = 16;
    std::int32_t ledPixelWidth = 128;
    // MEGA128
    std::string controllerPortSettings = "57600,N,8,1";
    // behavior: on only for the exact text "yes".
    bool recordwasterbook = false;
    bool judgeall = false;
    bool test4light = false;
    // prompt: guidance text n is key msg<n>, index 1..99 (entry 0 unused).
    std::array<std::string, 100> promptText = defaultPromptTexts();
    // Font character sets: prompt/charset for configurable labels, login/charset for the
    // booking window's input boxes; the default text is "THAI_CHARSET".
    std::int32_t textCharset = platform::charsets::thai;
    std::int32_t inputCharset = platform::charsets::thai;
    // database/connection: the results database's connection text, the data source "testdata"
    // with the user "postgres" unless the file names another one.
    std::string databaseConnection = defaultDatabaseConnection;
    // database/journal: the folder of the results journal; empty, the settings folder; a
    // relative one is beside control.ini.
    std::string journalFolder;
    // database: what the operator is told while results are kept on this computer because the
    // database cannot take them; the others are followed by a count, a statement, a file or a
    // folder.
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
    // ports: what the operator is told when a device's port is lost and when it is back;
    // {device} stands for the device's name, {port} for the port's name.
    std::string controllerName = "line controller";
    std::string ledScreenName = "LED screen";
    std::string portLostNotice = "The {device} on {port} was lost; reconnecting...";
    std::string portBackNotice = "The {device} on {port} is back.";
    // After the lost notice of a board whose port is open but that sent nothing.
    std::string boardSilentNotice =
        "It sent nothing for 3 seconds while a measurement waited for its readings.";
    // A booking refused while the line controller is away.
    std::string noBookingNotice = "The {device} on {port} is not connected: no test can start "
                                  "until it is back.";
    // report: the inspection report's texts, and the limits of the items the line does not
    // judge: side slip either way in m/km, the least suspension absorption and the largest
    // left-right absorption difference in %.
    // The folder the reports are written to; a relative one is beside control.ini.
    std::string reportFolder = "reports";
    // Told with the reason when a finished test's report could not be written.
    std::string reportNotWrittenNotice = "The inspection report could not be written:";
    std::string reportTitle = "Vehicle inspection report";
    std::string reportStation = "Vehicle inspection station";
    std::string reportLine = "Line 1";
    std::string reportPlate = "Plate";
    std::string reportModel = "Model";
    std::string reportOwner = "Owner";
    std::string reportAxles = "Axles";
    std::string reportTested = "Tested";
    std::string reportInspection = "Inspection";
    std::string reportFirst = "first inspection";
    std::string reportRepeat = "re-inspection";
    std::string reportSideSlip = "Side slip";
    std::string reportWeights = "Weights";
    std::string reportAxle = "Axle";
    std::string reportLeft = "Left";
    std::string reportRight = "Right";
    std::string reportAxleLoad = "Axle load";
    std::string reportTotal = "Vehicle";
    std::string reportValue = "Value";
    std::string reportLimit = "Limit";
    std::string reportResult = "Result";
    std::string reportSuspension = "Suspension";
    std::string reportAbsorption = "Absorption";
    std::string reportDifference = "Left-right difference";
    std::string reportBrakes = "Brakes";
    std::string reportServiceBrake = "Service brake";
    std::string reportParkBrake = "Park brake";
    std::string reportImbalance = "Imbalance";
    std::string reportResistance = "Rolling resistance";
    std::string reportEfficiency = "Efficiency";
    std::string reportCurve = "Force curve";
    std::string reportVehicleChecks = "Vehicle brake checks";
    std::string reportVehicleService = "Service brake force / weight force";
    std::string reportVehiclePark = "Park brake force / weight force";
    std::string reportPassed = "passed";
    std::string reportFailed = "failed";
    std::string reportNotTested = "not tested";
    std::string reportVerdict = "Overall verdict";
    float reportSideSlipMost = 5;
    float reportAbsorptionLeast = 40;
    float reportAbsorptionDifferenceMost = 15;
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
