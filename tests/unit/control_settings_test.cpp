#include "config/control_settings.h"
#include "config/registry_settings.h"
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using platform::IniFile;

void readFrom(const std::string& text) {
    readControlSettings(IniFile::parse(text));
}

TEST(ControlSettings, WithoutAFileEverySettingHasItsDefault) {
    readFrom("");
    EXPECT_EQ(startResAfter, 30);
    EXPECT_EQ(WStableLimit, 10);
    EXPECT_EQ(AxleWeightLimit, 100);
    EXPECT_EQ(assertGoneAfter, 8u);
    EXPECT_EQ(time4braketest, 8u);
    EXPECT_FLOAT_EQ(time4tipsrollerrun, 2.2f);
    EXPECT_EQ(ledPixelWidth, 128);
    EXPECT_EQ(ledPixelHeight, 16);
    EXPECT_EQ(LEDid, 1);
    EXPECT_EQ(ledPortSettings, "115200,N,8,1");
    EXPECT_EQ(controllerPortSettings, "57600,N,8,1");
    EXPECT_FALSE(recordwasterbook || judgeall || test4light);
    EXPECT_EQ(textCharset, 222);
    EXPECT_EQ(inputCharset, 222);
    for (int n = 1; n <= 99; ++n) {
        EXPECT_EQ(promptText[n], "  ") << n;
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
        EXPECT_EQ(time4braketest, c.braketest) << c.file;
        EXPECT_EQ(assertGoneAfter, c.goneAfter) << c.file;
        EXPECT_FLOAT_EQ(time4tipsrollerrun, c.tipsAt) << c.file;
    }
}

TEST(ControlSettings, ValueKinds) {
    readFrom("[threshold]\nWStableLimit=abc\nAxleWeightLimit= 250 \n"
             "[behavior]\nrecordwasterbook=Yes\njudgeall=yes\n"
             "[prompt]\ncharset=gb2312_charset\nmsg15=\"  Drive on  \"\nmsg16=\n"
             "[login]\ncharset=GB2312_CHARSET\n"
             "[LEDScreen]\nDCB=9600,N,8,1\nwidth=12x\n");
    EXPECT_EQ(WStableLimit, 10);
    EXPECT_EQ(AxleWeightLimit, 250);
    EXPECT_FALSE(recordwasterbook);
    EXPECT_TRUE(judgeall);
    EXPECT_EQ(textCharset, 0);
    EXPECT_EQ(inputCharset, 134);
    EXPECT_EQ(promptText[15], "  Drive on  ");
    EXPECT_EQ(promptText[16], "");
    EXPECT_EQ(promptText[17], "  ");
    EXPECT_EQ(ledPortSettings, "9600,N,8,1");
    EXPECT_EQ(ledPixelWidth, 128);
}

TEST(ControlSettings, TheFileLiesInTheRegistrysFolderElseTheCurrentOne) {
    registrySettings.dir4inifile = "D:\\line\\settings";
    EXPECT_EQ(controlSettingsPath(), "D:\\line\\settings\\control.ini");
    registrySettings.dir4inifile.clear();
    EXPECT_EQ(settingsDir(), std::filesystem::current_path().string());
}

} // namespace
