#include "config/control_settings.h"
#include "config/registry_settings.h"
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace inspline {

namespace {

using platform::IniFile;

void readFrom(const std::string& text) {
    readControlSettings(IniFile::parse(text));
}

TEST(ControlSettings, WithoutAFileEverySettingHasItsDefault) {
    readFrom("");
    EXPECT_EQ(controlSettings.startResAfter, 30);
    EXPECT_EQ(controlSettings.WStableLimit, 10);
    EXPECT_EQ(controlSettings.AxleWeightLimit, 100);
    EXPECT_EQ(controlSettings.assertGoneAfter, 8u);
    EXPECT_EQ(controlSettings.time4braketest, 8u);
    EXPECT_FLOAT_EQ(controlSettings.time4tipsrollerrun, 2.2f);
    EXPECT_EQ(controlSettings.ledPixelWidth, 128);
    EXPECT_EQ(controlSettings.ledPixelHeight, 16);
    EXPECT_EQ(controlSettings.LEDid, 1);
    EXPECT_EQ(controlSettings.ledPortSettings, "115200,N,8,1");
    EXPECT_EQ(controlSettings.controllerPortSettings, "57600,N,8,1");
    EXPECT_FALSE(controlSettings.recordwasterbook || controlSettings.judgeall ||
                 controlSettings.test4light);
    EXPECT_EQ(controlSettings.textCharset, 222);
    EXPECT_EQ(controlSettings.inputCharset, 222);
    for (int n = 1; n <= 99; ++n) {
        EXPECT_EQ(controlSettings.promptText[n], "  ") << n;
    }
}

TEST(ControlSettings, TimingValuesAreAdjustedIntoTheirRanges) {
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
        EXPECT_EQ(controlSettings.time4braketest, c.braketest) << c.file;
        EXPECT_EQ(controlSettings.assertGoneAfter, c.goneAfter) << c.file;
        EXPECT_FLOAT_EQ(controlSettings.time4tipsrollerrun, c.tipsAt) << c.file;
    }
}

TEST(ControlSettings, ValueKinds) {
    readFrom("[threshold]\nWStableLimit=abc\nAxleWeightLimit= 250 \n"
             "[behavior]\nrecordwasterbook=Yes\njudgeall=yes\n"
             "[prompt]\ncharset=gb2312_charset\nmsg15=\"  Drive on  \"\nmsg16=\n"
             "[login]\ncharset=GB2312_CHARSET\n"
             "[LEDScreen]\nDCB=9600,N,8,1\nwidth=12x\n");
    EXPECT_EQ(controlSettings.WStableLimit, 10);
    EXPECT_EQ(controlSettings.AxleWeightLimit, 250);
    EXPECT_FALSE(controlSettings.recordwasterbook);
    EXPECT_TRUE(controlSettings.judgeall);
    EXPECT_EQ(controlSettings.textCharset, 0);
    EXPECT_EQ(controlSettings.inputCharset, 134);
    EXPECT_EQ(controlSettings.promptText[15], "  Drive on  ");
    EXPECT_EQ(controlSettings.promptText[16], "");
    EXPECT_EQ(controlSettings.promptText[17], "  ");
    EXPECT_EQ(controlSettings.ledPortSettings, "9600,N,8,1");
    EXPECT_EQ(controlSettings.ledPixelWidth, 128);
}

TEST(ControlSettings, TheKeptResultsNoticesComeFromTheDatabaseSection) {
    readFrom("[database]\nresultskept=Database away\nresultswritten=Written:\njournal=D:\\kept\n"
             "journalinuse=In use:\n");
    EXPECT_EQ(controlSettings.resultsKeptNotice, "Database away");
    EXPECT_EQ(controlSettings.resultsWrittenNotice, "Written:");
    EXPECT_EQ(controlSettings.journalFolder, "D:\\kept");
    EXPECT_EQ(controlSettings.journalInUseNotice, "In use:");
    EXPECT_EQ(controlSettings.journalDamagedNotice, ControlSettings{}.journalDamagedNotice);
    EXPECT_EQ(controlSettings.resultRefusedNotice, ControlSettings{}.resultRefusedNotice);
    EXPECT_EQ(controlSettings.resultInDoubtNotice, ControlSettings{}.resultInDoubtNotice);
    EXPECT_EQ(controlSettings.databaseConnection, defaultDatabaseConnection);
}

TEST(ControlSettings, TheLostPortNoticesAndDeviceNamesComeFromThePortsSection) {
    readFrom("[ports]\ncontroller=board\nlost={device} {port} away\n");
    EXPECT_EQ(controlSettings.controllerName, "board");
    EXPECT_EQ(controlSettings.portLostNotice, "{device} {port} away");
    EXPECT_EQ(controlSettings.ledScreenName, "LED screen");
    EXPECT_EQ(controlSettings.portBackNotice, "The {device} on {port} is back.");
}

TEST(ControlSettings, TheFileLiesInTheRegistrysFolderElseTheCurrentOne) {
    registrySettings.dir4inifile = "D:\\line\\settings";
    EXPECT_EQ(controlSettingsPath(), "D:\\line\\settings\\control.ini");
    registrySettings.dir4inifile.clear();
    EXPECT_EQ(settingsDir(), std::filesystem::current_path().string());
}

} // namespace

} // namespace inspline
