/*
 * Tests the uninstaller's command-line scan and text formatting. scanSwitches gives the setup and
 * silent flags, a count of mode switches and the wait and warning actions in the order met, and
 * modeOf turns the result into a mode. formatText fills only %s arguments into a bounded buffer.
 */
#include "uninstall/switches.h"
#include "uninstall/text_format.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace uninstall {

namespace {

// In these cases a '/' or '-' starts a switch even inside a word or a quoted path, and letters
// match in any case. setup and wait also match as prefixes ("/setupx", "/Waiting"), while "/warn"
// gives no action. "/s" alone is silent and uncounted, even with a digit after it. Every other
// switch counts, and one counted switch without setup gives Mode::none. "//s" is both silent and
// counted.
TEST(UninstallSwitches, ScannedWordsAndModes) {
    using enum SwitchAction;
    struct Case {
        const char* commandLine;
        bool setup;
        bool silent;
        int modeSwitches;
        std::vector<SwitchAction> actions;
        Mode mode;
    };
    const Case cases[] = {
        {"", false, false, 0, {}, Mode::uninstall},
        {"/s", false, true, 0, {}, Mode::uninstall},
        {"/S ", false, true, 0, {}, Mode::uninstall},
        {"-setup /s", true, true, 1, {}, Mode::setup},
        {"/SETUP", true, false, 1, {}, Mode::setup},
        {"/setupx", true, false, 1, {}, Mode::setup},
        {"-s/setup", true, true, 1, {}, Mode::setup},
        {"/s1", false, true, 0, {}, Mode::uninstall},
        {"/silent", false, false, 1, {}, Mode::none},
        {"/wait", false, false, 1, {wait}, Mode::none},
        {"/Waiting", false, false, 1, {wait}, Mode::none},
        {"/warning", false, false, 1, {warning}, Mode::none},
        {"/warn", false, false, 1, {}, Mode::none},
        {"/clean", false, false, 1, {}, Mode::none},
        {"/wait /warning /s", false, true, 2, {wait, warning}, Mode::none},
        {"x/warning-wait", false, false, 2, {warning, wait}, Mode::none},
        {"//s", false, true, 1, {}, Mode::none},
        {"\"C:\\Program Files\\my-tools\\list.lst\"", false, false, 1, {}, Mode::none},
        {"/s \"D:\\a-b\"", false, true, 1, {}, Mode::none},
        {"plain words only", false, false, 0, {}, Mode::uninstall},
    };
    for (const Case& c : cases) {
        const CommandLine got = scanSwitches(c.commandLine);
        EXPECT_EQ(got.setupRequested, c.setup) << c.commandLine;
        EXPECT_EQ(got.silentMode, c.silent) << c.commandLine;
        EXPECT_EQ(got.modeSwitches, c.modeSwitches) << c.commandLine;
        EXPECT_EQ(got.actions, c.actions) << c.commandLine;
        EXPECT_EQ(modeOf(got), c.mode) << c.commandLine;
    }
}

// %% yields one '%'. %d, %n and a trailing lone '%' are copied unchanged, and each %s gets the
// same text.
TEST(UninstallTextFormat, OnlyTextArgumentsAreFilledIn) {
    struct Case {
        const char* format;
        const char* want;
    };
    const Case cases[] = {
        {"You should delete %s manually", "You should delete C:\\K\\u.exe manually"},
        {"%s and %s", "C:\\K\\u.exe and C:\\K\\u.exe"},
        {"100%% %d %n %", "100% %d %n %"},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::array<char, 128> buffer{};
        formatText(buffer.data(), int(buffer.size()), c.format, "C:\\K\\u.exe");
        EXPECT_STREQ(buffer.data(), c.want) << c.format;
    }
    // A limit of 8 leaves room for 7 characters plus the terminator, which fits "delete " exactly;
    // byte 8 keeps its '#', so nothing is written past the limit.
    std::array<char, 12> small{};
    small.fill('#');
    formatText(small.data(), 8, "delete %s now", "C:\\K\\u.exe");
    EXPECT_STREQ(small.data(), "delete ");
    EXPECT_EQ(small[8], '#');
}

} // namespace

} // namespace uninstall
