/*
 * Checks the global captions text that readControlSettings loads from a parsed ini text. With an
 * empty text every caption takes its English default. With a file, keys in the MainForm, login,
 * calibration, prefix and postfix sections replace single captions. Reading again resets the
 * captions, so no value from an earlier file survives.
 */
#include "config/captions.h"
#include "config/control_settings.h"
#include "platform/ini_file.h"

#include <gtest/gtest.h>

namespace inspline {

namespace {

using platform::IniFile;

TEST(Captions, WithoutAFileTheEnglishDefaults) {
    readControlSettings(IniFile::parse(""));
    // Each case binds a reference to the caption field itself, so the check reads the value held
    // after the read above.
    const struct {
        const std::string& text;
        const char* expected;
    } cases[] = {
        {captions.k_start, "start"},
        {captions.k_calibration, "calib"},
        {captions.k_exit, "exit"},
        {captions.big_caption, "Vehicle Test Line"},
        {captions.form_caption, "log in"},
        {captions.cap_btn_go, "GO"},
        {captions.msg_plateID, "full plate ID?"},
        {captions.msg_model_what, "what model?"},
        {captions.msg_parksetup_notav, "park setup?"},
        {captions.msg_invalid_axlecount, "invalid axle count"},
        {captions.msg_axlecount_outofrange, "invalid axle count"},
        {captions.msg_data_not_available, "no enough data for reinspect this vehicle"},
        {captions.msg_check1item_atleast, "check one item at least"},
        {captions.msg_first_or_recheck, "first time or reinspection?"},
        {captions.checkbox14_caption, "Ax.5"},
        {captions.checkbox13_caption, "Ax.5"},
        {captions.btn8_caption, "ok"},
        {captions.checkbox1_caption, "chkbox1"},
        {captions.msg_reference_not_integer,
         "The reference \"%s\" is not a whole number; nothing was taken."},
        {captions.msg_reading_not_integer,
         "The reading \"%s\" is not a whole number; nothing was taken."},
        {captions.ordinalWord[1], "1st"},
        {captions.ordinalWord[6], "6th"},
        {captions.secondsWord, "sec"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text, c.expected);
    }
}

TEST(Captions, FileValuesAreUsedAsTheyStandEmptyOnesIncluded) {
    // The upper-case key K_START still reaches k_start, and its raw bytes are kept as they are.
    // The prefix and postfix keys feed ordinalWord[3] and secondsWord.
    readControlSettings(IniFile::parse("[MainForm]\nK_START=\xBC\xEC\xB2\xE2\nbig_caption=\n"
                                       "[login]\ncap_btn_go=\" Go on \"\n"
                                       "msg_first_or_recheck=First or retest?\n"
                                       "[calibration]\nbtn_finish=done\n"
                                       "msg_reading_not_integer=\"%s\"?\n"
                                       "[prefix]\nthree_in_your_language=third\n"
                                       "[postfix]\nsecond_in_your_language=s\n"));
    EXPECT_EQ(captions.k_start, "\xBC\xEC\xB2\xE2");
    EXPECT_EQ(captions.big_caption, "");
    // k_exit has no key in this file and keeps its default.
    EXPECT_EQ(captions.k_exit, "exit");
    // Surrounding double quotes are removed and the spaces inside them are kept.
    EXPECT_EQ(captions.cap_btn_go, " Go on ");
    EXPECT_EQ(captions.btn_finish, "done");
    EXPECT_EQ(captions.msg_first_or_recheck, "First or retest?");
    EXPECT_EQ(captions.msg_reading_not_integer, "\"%s\"?") << "quotes go only from both ends";
    EXPECT_EQ(captions.ordinalWord[3], "third");
    EXPECT_EQ(captions.secondsWord, "s");

    // A second read with no file brings the default back, showing that values are not carried over
    // from an earlier read.
    readControlSettings(IniFile::parse(""));
    EXPECT_EQ(captions.k_start, "start");
}

} // namespace

} // namespace inspline
