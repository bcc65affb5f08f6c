/*
 * Drives calibration point taking and the calibration window through the headless platform. Each
 * point is taken with a raw reading text and a reference text. A zero point sets the session's
 * zero for its channel, and a later load point computes the scale factor, stores it in the
 * settings and the registry, and appends a record to the calibration log. Errors are checked as
 * the message boxes collected by the headless services.
 */
#include "calibration/cal_form.h"
#include "calibration/calibration_log.h"
#include "calibration/calibration_points.h"
#include "comm/line_controller.h"
#include "config/captions.h"
#include "config/control_settings.h"
#include "config/registry_settings.h"
#include "core/line_forms.h"
#include "line/line_window.h"
#include "line/session_state.h"
#include "platform/application.h"
#include "platform/exception.h"
#include "platform/headless/headless_services.h"
#include "platform/ini_file.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace inspline {

namespace {

using Channel = CalibrationChannel;

// The line's windows, headless, with the calibration log in a folder of the test's own.
class Calibration : public ::testing::Test {
protected:
    // The services are installed before the application and its forms are created, so the forms
    // get the headless platform. The ini folder points at the test's own folder, so the registry
    // values and the log start empty in each test.
    Calibration() {
        platform::installServices(&services);
        app = std::make_unique<platform::Application>("inspline");
        createLineForms(*app);
        // The booking window's item lists are not in the test's folder; it says so once.
        services.messageBoxes.clear();
        registrySettings.dir4inifile = dir.path().string();
        resetCalibrationPoints();
        registrySettings.Bfactor = registrySettings.Sfactor = 1.0f;
    }
    // Teardown runs in reverse order: the application goes before its services are uninstalled.
    ~Calibration() override {
        app.reset();
        platform::installServices(nullptr);
    }

    // std::getline strips only the newline, so each line keeps any carriage return, which the
    // record pattern below expects.
    std::vector<std::string> logLines() const {
        std::ifstream log(calibrationLogPath());
        std::vector<std::string> lines;
        for (std::string line; std::getline(log, line);)
            lines.push_back(line);
        return lines;
    }

    TempDir dir;
    platform::HeadlessServices services;
    std::unique_ptr<platform::Application> app;
};

// factor and zero point at the setting and the session zero the channel writes. name is the
// registry value's name and also the name in the log record.
struct FactorCase {
    Channel channel;
    std::int32_t* factor;
    const char* name;
    std::int32_t* zero;
    int zeroRaw, loadRaw, reference, expected;
};

TEST_F(Calibration, AZeroAndALoadPointGiveTheFactorInEffectInTheRegistryAndTheLog) {
    const FactorCase cases[] = {
        {Channel::brakeLeft, &registrySettings.BScaleL, "BScaleL",
         &lineWindow().session().zeros.brakeLeft, 1200, 5200, 3000, 13333},
        {Channel::brakeRight, &registrySettings.BScaleR, "BScaleR",
         &lineWindow().session().zeros.brakeRight, 100, 4100, 4000, 10000},
        // The weigher keeps the sign of its difference.
        {Channel::weighLeft, &registrySettings.XScaleL, "XScaleL",
         &lineWindow().session().zeros.weighLeft, 800, 700, 500, -200},
        {Channel::weighRight, &registrySettings.XScaleR, "XScaleR",
         &lineWindow().session().zeros.weighRight, 200, 1200, 500, 2000},
        {Channel::sideSlip, &registrySettings.SScale, "SScale",
         &lineWindow().session().zeros.sideSlip, 5000, 5600, 6, 1000},
    };
    for (const FactorCase& c : cases) {
        SCOPED_TRACE(c.name);
        *c.factor = 10000;
        // A reference of 0 makes this the zero point.
        takeCalibrationPoint(c.channel, std::to_string(c.zeroRaw), "0");
        EXPECT_EQ(*c.zero, c.zeroRaw) << "the zero point is the zero of every later reading";
        EXPECT_EQ(*c.factor, 10000);
        takeCalibrationPoint(c.channel, std::to_string(c.loadRaw), std::to_string(c.reference));
        // For the left brake, 5200 - 1200 = 4000 raw over a 3000 N reference gives 13333, which is
        // 4000 × 10000 / 3000 truncated. The weigher and side slip scale differently: a raw
        // difference of 1000 over 500 gives 2000, and 600 over 6 gives 1000.
        EXPECT_EQ(*c.factor, c.expected);
        EXPECT_EQ(readRegistryValue(c.name), std::to_string(c.expected));
        // The record holds a date and time, the factor's name, both raw readings, the reference
        // and the old and new factor, and ends in CR LF.
        const std::regex record(
            "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d " + std::string(c.name) + " zero " +
            std::to_string(c.zeroRaw) + " load " + std::to_string(c.loadRaw) + " reference " +
            std::to_string(c.reference) + " old 10000 new " + std::to_string(c.expected) + "\r");
        ASSERT_FALSE(logLines().empty());
        EXPECT_TRUE(std::regex_match(logLines().back(), record)) << logLines().back();
    }
    // The log is appended across all five cases, so there is one line per channel.
    EXPECT_EQ(logLines().size(), 5u) << "one record per stored factor, appended";
    EXPECT_TRUE(services.messageBoxes.empty());
}

// Each channel has its own threshold: 2000 for the brake, 100 for the weigher and 5 for side slip.
// A reference under it, or a negative one, is ignored as a load point.
TEST_F(Calibration, ReferencesBelowTheThresholdAreNoPoint) {
    const struct {
        Channel channel;
        std::int32_t* factor;
        int below, threshold;
    } cases[] = {
        {Channel::brakeLeft, &registrySettings.BScaleL, 1999, 2000},
        {Channel::weighRight, &registrySettings.XScaleR, 99, 100},
        {Channel::sideSlip, &registrySettings.SScale, 4, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.threshold);
        *c.factor = 10000;
        takeCalibrationPoint(c.channel, "1000", "0");
        takeCalibrationPoint(c.channel, "3000", std::to_string(c.below));
        // A negative reference is ignored as well, and the factor stays at its preset.
        takeCalibrationPoint(c.channel, "3000", "-5");
        EXPECT_EQ(*c.factor, 10000);
        takeCalibrationPoint(c.channel, "3500", std::to_string(c.threshold));
        EXPECT_NE(*c.factor, 10000);
    }
}

// Each bad text gives exactly one box captioned "Hi" and changes no setting. An empty reading or
// reference gets the generic text, and a non-integer one is quoted.
TEST_F(Calibration, BadTextsAndFactorsThatCannotBeStoredChangeNothingAndSaySo) {
    registrySettings.BScaleL = 10000;
    const struct {
        std::string raw, reference, message;
    } cases[] = {
        {"", "3000", "something wrong!"},
        {"5200", "", "something wrong!"},
        {"5200", "3 kN", "The reference \"3 kN\" is not a whole number; nothing was taken."},
        {"52.5", "3000", "The reading \"52.5\" is not a whole number; nothing was taken."},
    };
    // A zero point first, so that the bad load texts are the only thing that stops a factor.
    takeCalibrationPoint(Channel::brakeLeft, "1200", "0");
    for (const auto& c : cases) {
        services.messageBoxes.clear();
        takeCalibrationPoint(Channel::brakeLeft, c.raw, c.reference);
        ASSERT_EQ(services.messageBoxes.size(), 1u) << c.message;
        EXPECT_EQ(services.messageBoxes[0].text, c.message);
        EXPECT_EQ(services.messageBoxes[0].caption, "Hi");
    }
    EXPECT_EQ(registrySettings.BScaleL, 10000);

    // A load reading at the zero gives a factor of 0, which would divide every later reading.
    services.messageBoxes.clear();
    takeCalibrationPoint(Channel::brakeLeft, "1200", "3000");
    ASSERT_EQ(services.messageBoxes.size(), 1u);
    EXPECT_EQ(services.messageBoxes[0].text, "The load reading 1200 gives no scale factor with "
                                             "the zero reading 1200: BScaleL stays 10000.");
    EXPECT_EQ(registrySettings.BScaleL, 10000);
    // No factor was ever stored in this test, so the registry value is still absent and the log
    // was never written.
    EXPECT_EQ(readRegistryValue("BScaleL"), "");
    EXPECT_TRUE(logLines().empty());
}

TEST_F(Calibration, TheSettingsWordTheBoxesOfTextsThatAreNoWholeNumber) {
    const struct {
        std::string settings, raw, reference, message;
    } cases[] = {
        {"msg_reference_not_integer=Reference %s? Type newtons.", "5200", "3 kN",
         "Reference 3 kN? Type newtons."},
        {"msg_reading_not_integer=%s: no reading", "52.5", "3000", "52.5: no reading"},
        {"msg_reading_not_integer=No reading.", "52.5", "3000", "No reading."},
    };
    for (const auto& c : cases) {
        // Replacing the captions from an ini [calibration] section changes the box texts. A %s
        // takes the offending text, and a text without %s is shown as it stands.
        captions =
            readCaptions(platform::IniFile::parse("[calibration]\r\n" + c.settings + "\r\n"));
        services.messageBoxes.clear();
        takeCalibrationPoint(Channel::brakeLeft, c.raw, c.reference);
        ASSERT_EQ(services.messageBoxes.size(), 1u) << c.settings;
        EXPECT_EQ(services.messageBoxes[0].text, c.message);
    }
}

// The load point stays taken; a new zero waits for the next load click instead of dividing
// by its reference of 0.
TEST_F(Calibration, AZeroPointAfterTheLoadPointComputesNothingUntilTheNextLoad) {
    takeCalibrationPoint(Channel::brakeLeft, "1200", "0");
    takeCalibrationPoint(Channel::brakeLeft, "5200", "3000");
    ASSERT_EQ(registrySettings.BScaleL, 13333);
    // The new zero replaces the session zero but does not recompute from the earlier load point.
    takeCalibrationPoint(Channel::brakeLeft, "2200", "0");
    EXPECT_EQ(registrySettings.BScaleL, 13333);
    EXPECT_EQ(lineWindow().session().zeros.brakeLeft, 2200);
    EXPECT_EQ(logLines().size(), 1u);
    // Now 5200 - 2200 = 3000 raw over 3000 N gives 10000.
    takeCalibrationPoint(Channel::brakeLeft, "5200", "3000");
    EXPECT_EQ(registrySettings.BScaleL, 10000);
    EXPECT_TRUE(services.messageBoxes.empty());
}

// The factor is in effect when the record fails: the box must not send the technician to
// calibrate again.
TEST_F(Calibration, ALogThatCannotBeWrittenIsReportedAsTheOnlyFailure) {
    // A folder that does not exist makes the log write fail after the factor is already stored.
    registrySettings.dir4inifile = (dir.path() / "missing" / "folder").string();
    takeCalibrationPoint(Channel::sideSlip, "5000", "0");
    // Run under the application's guard, so the failure ends as the one box checked below rather
    // than escaping the test.
    app->guard([] { takeCalibrationPoint(Channel::sideSlip, "5600", "6"); });

    EXPECT_EQ(registrySettings.SScale, 1000);
    EXPECT_EQ(readRegistryValue("SScale"), "1000");
    ASSERT_EQ(services.messageBoxes.size(), 1u);
    EXPECT_EQ(services.messageBoxes[0].text, "The new factor SScale = 1000 is "
                                             "stored and in effect; only its record failed. "
                                             "Cannot write the calibration record to " +
                                                 calibrationLogPath() +
                                                 ": No such file or directory.");
    // Shown as an OK box with the stop icon.
    EXPECT_EQ(services.messageBoxes[0].style, platform::mb::ok | platform::mb::iconStop);
}

TEST_F(Calibration, StartButtonsChooseTheViewItsCommandAndItsPointButtons) {
    Tcalform& cal = *calform;
    const struct {
        platform::Button& start;
        std::int32_t view;
        Guidance prompt;
        std::vector<platform::Button*> enabled;
    } cases[] = {
        {cal.brakeStartButton,
         35,
         Guidance::brake,
         {&cal.brakeLeftPointButton, &cal.brakeRightPointButton}},
        {cal.weigherStartButton,
         34,
         Guidance::scaleCalibration,
         {&cal.weigherLeftPointButton, &cal.weigherRightPointButton}},
        {cal.sideSlipStartButton, 33, Guidance::slipCalibration, {&cal.sideSlipPointButton}},
    };
    for (const auto& c : cases) {
        // Each prompt gets a distinct text, so the check on the second guidance line proves which
        // prompt was chosen.
        controlSettings.guidance.text(c.prompt) =
            "prompt " + std::to_string(static_cast<std::size_t>(c.prompt));
        // A click sets the session position to the channel's view (35, 34 or 33) and enables only
        // that channel's point buttons.
        c.start.click();
        EXPECT_EQ(lineWindow().session().position, c.view);
        EXPECT_EQ(guideLine2, controlSettings.guidance.text(c.prompt));
        for (platform::Button* point :
             {&cal.brakeLeftPointButton, &cal.brakeRightPointButton, &cal.weigherLeftPointButton,
              &cal.weigherRightPointButton, &cal.sideSlipPointButton}) {
            const bool wanted =
                std::find(c.enabled.begin(), c.enabled.end(), point) != c.enabled.end();
            EXPECT_EQ(point->enabled(), wanted) << c.view << " " << point->name();
        }
    }
}

TEST_F(Calibration, PolarityIsWrittenAtOnceAndTakesEffectAtTheNextStart) {
    Tcalform& cal = *calform;
    registrySettings.Polarity = -1;
    cal.polarityBox.setChecked(false);
    // The click writes the box's state to the registry at once, but leaves the value in memory at
    // -1.
    cal.CheckBox1Click();
    EXPECT_EQ(readRegistryValue("Polarity"), "0");
    EXPECT_EQ(registrySettings.Polarity, -1);
    cal.polarityBox.setChecked(true);
    cal.show();
    // Finishing writes the checked state as 1 and hides the form.
    cal.finishButton.click();
    EXPECT_EQ(readRegistryValue("Polarity"), "1");
    EXPECT_FALSE(cal.visible());
    cal.polarityBox.setChecked(false);
    cal.CheckBox1Click();
    // Reloading the settings is what brings the stored value into effect; with the form hidden,
    // the test expects this last click to leave the stored 1.
    readRegistrySettings();
    EXPECT_EQ(registrySettings.Polarity, 1);
}

} // namespace

} // namespace inspline
