#include "config/captions.h"
#include "config/control_settings.h"
#include "platform/ini_file.h"

#include <gtest/gtest.h>

namespace {

using platform::IniFile;

TEST(Captions, WithoutAFileTheEnglishDefaults) {
    readControlSettings(IniFile::parse(""));
    const struct {
        const std::string& text;
        const char* expected;
    } cases[] = {
        {k_start, "start"},
        {k_calibration, "calib"},
        {k_exit, "exit"},
        {big_caption, "Vehicle Test Line"},
        {form_caption, "log in"},
        {cap_btn_go, "GO"},
        {msg_plateID, "full plate ID?"},
        {msg_model_what, "what model?"},
        {msg_parksetup_notav, "park setup?"},
        {msg_invalid_axlecount, "invalid axle count"},
        {msg_axlecount_outofrange, "invalid axle count"},
        {msg_data_not_available, "no enough data for reinspect this vehicle"},
        {msg_check1item_atleast, "check one item at least"},
        {msg_first_or_recheck, "first time or reinspection?"},
        {checkbox14_caption, "Ax.5"},
        {checkbox13_caption, "Ax.5"},
        {btn8_caption, "ok"},
        {checkbox1_caption, "chkbox1"},
        {msg_reference_not_integer,
         "The reference \"%s\" is not a whole number; nothing was taken."},
        {msg_reading_not_integer, "The reading \"%s\" is not a whole number; nothing was taken."},
        {ordinalWord[1], "1st"},
        {ordinalWord[6], "6th"},
        {secondsWord, "sec"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text, c.expected);
    }
}

TEST(Captions, FileValuesAreUsedAsTheyStandEmptyOnesIncluded) {
    readControlSettings(IniFile::parse("[MainForm]\nK_START=\xBC\xEC\xB2\xE2\nbig_caption=\n"
                                       "[login]\ncap_btn_go=\" Go on \"\n"
                                       "msg_first_or_recheck=First or retest?\n"
                                       "[calibration]\nbtn_finish=done\n"
                                       "msg_reading_not_integer=\"%s\"?\n"
                                       "[prefix]\nthree_in_your_language=third\n"
                                       "[postfix]\nsecond_in_your_language=s\n"));
    EXPECT_EQ(k_start, "\xBC\xEC\xB2\xE2");
    EXPECT_EQ(big_caption, "");
    EXPECT_EQ(k_exit, "exit");
    EXPECT_EQ(cap_btn_go, " Go on ");
    EXPECT_EQ(btn_finish, "done");
    EXPECT_EQ(msg_first_or_recheck, "First or retest?");
    EXPECT_EQ(msg_reading_not_integer, "\"%s\"?") << "quotes go only from both ends";
    EXPECT_EQ(ordinalWord[3], "third");
    EXPECT_EQ(secondsWord, "s");

    readControlSettings(IniFile::parse(""));
    EXPECT_EQ(k_start, "start");
}

} // namespace
