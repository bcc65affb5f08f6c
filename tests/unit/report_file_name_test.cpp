/*
 * Checks reportFileName. Each character unsafe in a file name, including spaces, becomes "_",
 * reserved device names get "_" appended, and the test time follows as date and time with
 * milliseconds dropped.
 */
#include "config/control_settings.h"
#include "platform/forms/geometry.h"
#include "report/report_file_name.h"

#include <gtest/gtest.h>

namespace inspline {

namespace {

TEST(ReportFileName, ThePlateIsMadeSafeAndTheTestTimeFollowsIt) {
    setControlSettingsDefaults();
    // The 456 milliseconds must not appear in any name.
    const platform::DateTime time{2026, 12, 13, 1, 2, 3, 456};
    const struct {
        const char* plate;
        std::optional<platform::DateTime> time;
        const char* name;
    } cases[] = {
        {"B-KX 4127", time, "B-KX_4127_2026-12-13_01-02-03.html"},
        {"../a\\b/c", time, "___a_b_c_2026-12-13_01-02-03.html"},
        {"A<>:\"|?*B", time, "A_______B_2026-12-13_01-02-03.html"},
        {"T\tX\x7F.", time, "T_X___2026-12-13_01-02-03.html"},
        {"CON", std::nullopt, "CON_.html"},
        {"com1", std::nullopt, "com1_.html"},
        {"LPT9", std::nullopt, "LPT9_.html"},
        {"nul.txt", std::nullopt, "nul_txt.html"},
        {"COM10", std::nullopt, "COM10.html"},
        {"CON", time, "CON_2026-12-13_01-02-03.html"},
        {"", time, "__2026-12-13_01-02-03.html"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reportFileName(c.plate, c.time), c.name) << c.plate;
    }
}

TEST(ReportFileName, APlateInTheInputCodePageBecomesUtf8) {
    setControlSettingsDefaults();
    // The plate is converted from the input code page to UTF-8, and the defaults are restored
    // afterwards for later tests.
    controlSettings.charsets.input = platform::charsets::gb2312;
    EXPECT_EQ(reportFileName("\xBE\xA9"
                             "A 12345",
                             platform::DateTime{2026, 1, 2, 3, 4, 5}),
              "京A_12345_2026-01-02_03-04-05.html");
    setControlSettingsDefaults();
}

} // namespace

} // namespace inspline
