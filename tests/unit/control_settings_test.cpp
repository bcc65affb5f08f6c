/*
 * Checks readControlSettings, which fills the global controlSettings from a parsed ini text, and
 * the functions that locate that file. Each read starts from the defaults, so a key absent from
 * the text takes its default rather than the value from an earlier read. Values that fail to parse
 * or fall outside their range are replaced or raised as the cases show. The path lookup takes its
 * folder from registrySettings.
 */
#include "config/control_settings.h"
#include "config/registry_settings.h"
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace inspline {

namespace {

using platform::IniFile;

// Parses the text as an ini file and reads the settings from it in one step.
void readFrom(const std::string& text) {
    readControlSettings(IniFile::parse(text));
}

TEST(ControlSettings, WithoutAFileEverySettingHasItsDefault) {
    readFrom("");
    EXPECT_EQ(controlSettings.timing.spinUpReadings, 30);
    EXPECT_EQ(controlSettings.thresholds.weightStableStep, 10);
    EXPECT_EQ(controlSettings.thresholds.axleWeightLimit, 100);
    EXPECT_EQ(controlSettings.timing.vehicleGoneSeconds, 8u);
    EXPECT_EQ(controlSettings.timing.brakeTestSeconds, 8u);
    EXPECT_FLOAT_EQ(controlSettings.timing.driveOffTipSeconds, 2.2f);
    EXPECT_EQ(controlSettings.ledScreen.pixelWidth, 128);
    EXPECT_EQ(controlSettings.ledScreen.pixelHeight, 16);
    EXPECT_EQ(controlSettings.ledScreen.address, 1);
    EXPECT_EQ(controlSettings.ledScreen.portSettings, "115200,N,8,1");
    EXPECT_EQ(controlSettings.controller.portSettings, "57600,N,8,1");
    EXPECT_FALSE(controlSettings.behaviour.recordHistory || controlSettings.behaviour.judgeAll ||
                 controlSettings.behaviour.testLights);
    EXPECT_EQ(controlSettings.charsets.text, 222);
    EXPECT_EQ(controlSettings.charsets.input, 222);
    for (int n = 1; n <= 99; ++n) {
        // Each of guidance texts 1 through 99 defaults to two spaces.
        EXPECT_EQ(controlSettings.guidance.texts[n], "  ") << n;
    }
}

TEST(ControlSettings, TimingValuesAreAdjustedIntoTheirRanges) {
    // brakeTestSeconds is raised to at least 7 and vehicleGoneSeconds to at least 4, so 3 becomes
    // 7 and 2 becomes 4. driveOffTipSeconds is kept when it lies between 1.5 and 3; outside that
    // range, or when it is not a number, it falls back to 2.2.
    const struct {
        const char* file;
        std::uint32_t braketest;
        std::uint32_t goneAfter;
        float tipsAt;
    } cases[] = {
        {"[tm_limit]\ntime4braketest=3\nassertGoneAfter=2\n", 7, 4, 2.2f},
        {"[tm_limit]\ntime4braketest=9\nassertGoneAfter=5\ntime4tipsrollerrun=1.5\n", 9, 5, 1.5f},
        {"[tm_limit]\ntime4tipsrollerrun=3\n", 8, 8, 3.0f},
        {"[tm_limit]\ntime4tipsrollerrun=1.4\n", 8, 8, 2.2f},
        {"[tm_limit]\ntime4tipsrollerrun=3.1\n", 8, 8, 2.2f},
        {"[tm_limit]\ntime4tipsrollerrun=fast\n", 8, 8, 2.2f},
        // Compared unsigned: a negative value is not raised.
        {"[tm_limit]\ntime4braketest=-1\nassertGoneAfter=-2\n", 0xFFFFFFFFu, 0xFFFFFFFEu, 2.2f},
    };
    for (const auto& c : cases) {
        readFrom(c.file);
        EXPECT_EQ(controlSettings.timing.brakeTestSeconds, c.braketest) << c.file;
        EXPECT_EQ(controlSettings.timing.vehicleGoneSeconds, c.goneAfter) << c.file;
        EXPECT_FLOAT_EQ(controlSettings.timing.driveOffTipSeconds, c.tipsAt) << c.file;
    }
}

TEST(ControlSettings, ValueKinds) {
    // WStableLimit is not a number and keeps 10, spaces around 250 are accepted, and 12x is
    // rejected so width keeps 128. Yes values and charset names must match case exactly: Yes
    // leaves recordwasterbook false while yes sets judgeall, and the lower-case charset name gives
    // 0 while the upper-case one gives 134.
    readFrom("[threshold]\nWStableLimit=abc\nAxleWeightLimit= 250 \n"
             "[behavior]\nrecordwasterbook=Yes\njudgeall=yes\n"
             "[prompt]\ncharset=gb2312_charset\nmsg15=\"  Drive on  \"\nmsg16=\n"
             "[login]\ncharset=GB2312_CHARSET\n"
             "[LEDScreen]\nDCB=9600,N,8,1\nwidth=12x\n");
    EXPECT_EQ(controlSettings.thresholds.weightStableStep, 10);
    EXPECT_EQ(controlSettings.thresholds.axleWeightLimit, 250);
    EXPECT_FALSE(controlSettings.behaviour.recordHistory);
    EXPECT_TRUE(controlSettings.behaviour.judgeAll);
    EXPECT_EQ(controlSettings.charsets.text, 0);
    EXPECT_EQ(controlSettings.charsets.input, 134);
    // Quotes around a guidance text are removed and its inner spaces kept. An empty value stays
    // empty, and a text not in the file keeps its two-space default.
    EXPECT_EQ(controlSettings.guidance.texts[15], "  Drive on  ");
    EXPECT_EQ(controlSettings.guidance.texts[16], "");
    EXPECT_EQ(controlSettings.guidance.texts[17], "  ");
    EXPECT_EQ(controlSettings.ledScreen.portSettings, "9600,N,8,1");
    EXPECT_EQ(controlSettings.ledScreen.pixelWidth, 128);
}

TEST(ControlSettings, TheKeptResultsNoticesComeFromTheDatabaseSection) {
    readFrom("[database]\nresultskept=Database away\nresultswritten=Written:\njournal=D:\\kept\n"
             "journalinuse=In use:\n");
    EXPECT_EQ(controlSettings.database.resultsKeptNotice, "Database away");
    EXPECT_EQ(controlSettings.database.resultsWrittenNotice, "Written:");
    EXPECT_EQ(controlSettings.database.journalFolder, "D:\\kept");
    EXPECT_EQ(controlSettings.database.journalInUseNotice, "In use:");
    // Notices without a key keep the values of a default-built ControlSettings, and the connection
    // keeps defaultDatabaseConnection.
    EXPECT_EQ(controlSettings.database.journalDamagedNotice,
              ControlSettings{}.database.journalDamagedNotice);
    EXPECT_EQ(controlSettings.database.resultRefusedNotice,
              ControlSettings{}.database.resultRefusedNotice);
    EXPECT_EQ(controlSettings.database.resultInDoubtNotice,
              ControlSettings{}.database.resultInDoubtNotice);
    EXPECT_EQ(controlSettings.database.connection, defaultDatabaseConnection);
}

TEST(ControlSettings, TheLostPortNoticesAndDeviceNamesComeFromThePortsSection) {
    readFrom("[ports]\ncontroller=board\nlost={device} {port} away\n");
    EXPECT_EQ(controlSettings.ports.controllerName, "board");
    // The {device} and {port} marks are kept as written; names and notices absent from the file
    // keep their defaults.
    EXPECT_EQ(controlSettings.ports.lostNotice, "{device} {port} away");
    EXPECT_EQ(controlSettings.ports.ledScreenName, "LED screen");
    EXPECT_EQ(controlSettings.ports.backNotice, "The {device} on {port} is back.");
}

TEST(ControlSettings, TheFileLiesInTheRegistrysFolderElseTheCurrentOne) {
    registrySettings.dir4inifile = "D:\\line\\settings";
    // The file name control.ini is joined to the folder with a backslash.
    EXPECT_EQ(controlSettingsPath(), "D:\\line\\settings\\control.ini");
    registrySettings.dir4inifile.clear();
    // With no folder in the registry settings, the current working folder is used.
    EXPECT_EQ(settingsDir(), std::filesystem::current_path().string());
}

} // namespace

} // namespace inspline
