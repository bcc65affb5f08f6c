/*
 * Checks how the report switch is read from program arguments and how report files are written.
 * reportRequestOf gives no request when the switch is absent. Otherwise it gives a plate and an
 * optional test time, and it throws on any malformed form. ReportFileTest installs headless
 * services, resets the control settings and points the report folder at a temporary path
 * containing a space. Teardown restores the defaults.
 */
#include "config/control_settings.h"
#include "platform/exception.h"
#include "platform/headless/headless_services.h"
#include "report/report_command.h"
#include "report/report_file.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace inspline {

namespace {

TEST(ReportCommand, TheSwitchTakesAPlateAndOptionallyATestTime) {
    using Args = std::vector<std::string>;
    EXPECT_FALSE(reportRequestOf({}));
    // Other arguments yield no request rather than an error.
    EXPECT_FALSE(reportRequestOf(Args{"/calibrate"}));

    const std::optional<ReportRequest> latest = reportRequestOf(Args{"/report", "B-KX 4127"});
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->plate, "B-KX 4127");
    EXPECT_FALSE(latest->time);

    // The switch is also matched as "-REPORT", and the time is read in the form "YYYY-MM-DD
    // hh:mm:ss".
    const std::optional<ReportRequest> one =
        reportRequestOf(Args{"-REPORT", "京A 12345", "2026-12-13 01:02:03"});
    ASSERT_TRUE(one);
    EXPECT_EQ(one->plate, "京A 12345");
    EXPECT_EQ(one->time, (platform::DateTime{2026, 12, 13, 1, 2, 3}));

    // A missing or empty plate, a time that does not parse, or an extra argument must each throw.
    for (const Args& wrong :
         {Args{"/report"}, Args{"/report", ""}, Args{"/report", "B-KX 4127", "yesterday"},
          Args{"/report", "B-KX 4127", "2026-12-13 01:02:03", "more"}}) {
        EXPECT_THROW(reportRequestOf(wrong), platform::Exception) << wrong.size();
    }
}

std::string fileText(const std::filesystem::path& path) {
    // Opened in binary mode, so the text is compared byte for byte.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ReportFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::installServices(&services);
        setControlSettingsDefaults();
        controlSettings.report.folder = (dir.path() / "reports" / "line 1").string();
    }
    void TearDown() override {
        setControlSettingsDefaults();
        platform::installServices(nullptr);
    }

    // The test time is fixed, so two calls with the same plate must map to the same file name.
    static ReportInputs testOf(const std::string& plate, const std::string& owner) {
        return {DbRow{{"RegisterNumber", plate}, {"TestDateTime", "2026-12-13 01:02:03"}},
                DbRow{{"RegisterNumber", plate}, {"Owner", owner}}, std::nullopt};
    }

    platform::HeadlessServices services;
    TempDir dir;
};

TEST_F(ReportFileTest, TheReportIsWrittenIntoItsFolderAndReplacesTheSameTestsReport) {
    const std::filesystem::path first = writeReportFile(testOf("B/KX 4127", "Wang"));
    // "/" and space in the plate become "_", and the nested folder is created on demand.
    EXPECT_EQ(first, dir.path() / "reports" / "line 1" / "B_KX_4127_2026-12-13_01-02-03.html");
    EXPECT_NE(fileText(first).find("Wang"), std::string::npos);

    const std::filesystem::path again = writeReportFile(testOf("B/KX 4127", "Li"));
    EXPECT_EQ(again, first);
    const std::string text = fileText(again);
    EXPECT_NE(text.find("Li"), std::string::npos);
    EXPECT_EQ(text.find("Wang"), std::string::npos);
    // Exactly one file remains, so the second write replaced the first rather than adding another.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(first.parent_path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(ReportFileTest, AFolderThatCannotBeMadeIsReportedWithItsName) {
    // A file sits where the folder must go, so creating the folder fails.
    std::ofstream(dir.path() / "taken") << "a file, not a folder";
    controlSettings.report.folder = (dir.path() / "taken" / "reports").string();
    try {
        writeReportFile(testOf("B-KX 4127", "Wang"));
        FAIL() << "no error";
    } catch (const platform::Exception& e) {
        EXPECT_NE(e.message().find("taken"), std::string::npos) << e.message();
    }
}

} // namespace

} // namespace inspline
