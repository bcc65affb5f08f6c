/*
 * Checks the line's main window on the headless platform: the six forms made by createLineForms,
 * the built-in defaults, painting, the start, calibrate and exit buttons, settings read from
 * control.ini, and the results journal and the record of a test under way. The LineForms fixture
 * installs HeadlessServices before creating the Application and destroys the forms before removing
 * the services. start() rebuilds the whole program, so a test can change files, the registry or
 * globals and then start again. InTempDir gives a test its own current directory, where the
 * program looks for control.ini, the journal and background2.bmp. Boxes are observed through
 * services.messageBoxes, and timers are driven with HeadlessServices::fire.
 */
#include "bmp_file.h"
#include "booking/book_form.h"
#include "calibration/cal_form.h"
#include "comm/device_table.h"
#include "config/captions.h"
#include "config/control_settings.h"
#include "config/inspection_items.h"
#include "config/registry_settings.h"
#include "core/line_forms.h"
#include "core/main_form.h"
#include "db/results_journal.h"
#include "db/test_under_way.h"
#include "line/booked_test.h"
#include "line/plan_positions.h"
#include "line/session_state.h"
#include "platform/application.h"
#include "platform/headless/headless_canvas.h"
#include "platform/headless/headless_services.h"
#include "platform/registry.h"
#include "station_windows/brake_form.h"
#include "station_windows/side_slip_form.h"
#include "station_windows/sus_test_form.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace inspline {

using namespace platform;

namespace {

// The six windows of the line, headless.
class LineForms : public ::testing::Test {
protected:
    // Services come first because the forms use them from construction on.
    LineForms() {
        installServices(&services);
        start();
    }
    ~LineForms() override {
        // The forms go before the services are taken away, in the reverse of their setup.
        app.reset();
        installServices(nullptr);
    }

    void start() {
        // The old Application is destroyed before the new one is made, so only one exists at a
        // time and the globals it clears are cleared before the new forms set them.
        app.reset();
        app = std::make_unique<Application>("inspline");
        createLineForms(*app);
        // The booking window's item lists are not in the test's folder; it says so once.
        services.messageBoxes.clear();
        // MainForm is the global set by createLineForms; it is copied after each start because a
        // start replaces it.
        mainForm = MainForm;
    }

    HeadlessServices services;
    std::unique_ptr<Application> app;
    TMainForm* mainForm = nullptr;
};

// Runs a test inside a directory of its own, as the program's current directory.
class InTempDir {
public:
    // dir_ is declared first, so the directory exists before previous_ records the old current
    // directory; the program then runs inside the new one.
    InTempDir() : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir_.path());
    }
    // The old directory is restored in the body, before dir_ is destroyed, so the temporary
    // directory is never removed while it is the current one.
    ~InTempDir() { std::filesystem::current_path(previous_); }
    const std::filesystem::path& path() const { return dir_.path(); }

private:
    TempDir dir_;
    std::filesystem::path previous_;
};

// The second guidance line expected while calibrating.
const std::string sixteenBlanks(16, ' ');

TEST_F(LineForms, SixWindowsInTheirOrderWithTheirNames) {
    const std::vector<std::pair<std::string, std::string>> expected{
        {"MainForm", "TMainForm"}, {"calform", "Tcalform"},   {"bookForm", "TbookForm"},
        {"bform", "Tbform"},       {"SideSlip", "TSideSlip"}, {"sustest", "Tsustest"}};
    // Both the count and the order matter: each global below must be the form at the same index.
    ASSERT_EQ(app->forms().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(app->forms()[i]->name(), expected[i].first);
        EXPECT_EQ(app->forms()[i]->className(), expected[i].second);
    }
    const std::vector<Form*> globals{MainForm, calform, bookForm, bform, SideSlip, sustest};
    for (std::size_t i = 0; i < globals.size(); ++i) {
        EXPECT_EQ(globals[i], app->forms()[i].get()) << expected[i].first;
    }
    EXPECT_EQ(app->mainForm(), mainForm);

    // Destroying the Application clears the form globals, so no stale pointer outlives the forms.
    app.reset();
    EXPECT_EQ(MainForm, nullptr);
    EXPECT_EQ(sustest, nullptr);
}

TEST_F(LineForms, MainWindowDesign) {
    EXPECT_EQ(mainForm->caption(), "dorvex");
    EXPECT_EQ(mainForm->color(), colors::teal);
    EXPECT_EQ(mainForm->windowState(), WindowState::Maximized);
    EXPECT_TRUE(mainForm->alphaBlend());
    // The sequencer runs every 10 ms and the LED frame timer every 50 ms, both enabled from the
    // start.
    EXPECT_EQ(mainForm->sequencerTimer.interval(), 10u);
    EXPECT_EQ(mainForm->ledFrameTimer.interval(), 50u);
    EXPECT_TRUE(mainForm->sequencerTimer.enabled());
    EXPECT_TRUE(mainForm->ledFrameTimer.enabled());
    EXPECT_FALSE(mainForm->screen1.visible());
    EXPECT_FALSE(mainForm->screen2.visible());
    EXPECT_EQ(mainForm->screen1.bounds().width, 128);
    EXPECT_EQ(mainForm->screen1.bounds().height, 16);
    EXPECT_EQ(mainForm->makerLabel.caption(), "Dorvex");
    for (const char* name :
         {"Label1", "Label2", "Image1", "screen1", "screen2", "Button1", "Button2", "Button3"}) {
        EXPECT_NE(mainForm->find(name), nullptr) << name;
    }
}

TEST_F(LineForms, WithoutSettingsTheTitleScreenShowsTheBuiltInTexts) {
    EXPECT_EQ(mainForm->startButton.caption(), "start");
    EXPECT_EQ(mainForm->calibrateButton.caption(), "calib");
    EXPECT_EQ(mainForm->exitButton.caption(), "exit");
    EXPECT_EQ(mainForm->titleLabel.caption(), "Vehicle Test Line");
    for (const Button* b :
         {&mainForm->startButton, &mainForm->calibrateButton, &mainForm->exitButton}) {
        EXPECT_EQ(b->font().name, "ms sans serif");
        EXPECT_EQ(b->font().height, 32) << "24 points";
    }
    EXPECT_EQ(guideLine1, "  ");
    EXPECT_EQ(guideLine2, "  ");
    // Index 0 is empty, so ordinalWord[n] gives the word for the n-th item directly.
    EXPECT_EQ(captions.ordinalWord,
              (std::array<std::string, 7>{"", "1st", "2nd", "3rd", "4th", "5th", "6th"}));
}

TEST_F(LineForms, WithoutSettingsTheLineRunsWithTheBuiltInDefaults) {
    EXPECT_EQ(controlSettings.timing.spinUpReadings, 30);
    EXPECT_EQ(controlSettings.thresholds.weightStableStep, 10);
    EXPECT_EQ(controlSettings.thresholds.axleWeightLimit, 100);
    EXPECT_EQ(controlSettings.timing.vehicleGoneSeconds, 8u);
    EXPECT_EQ(controlSettings.timing.brakeTestSeconds, 8u);
    EXPECT_FLOAT_EQ(controlSettings.timing.driveOffTipSeconds, 2.2f);
    EXPECT_EQ(controlSettings.ledScreen.pixelWidth, 128);
    EXPECT_EQ(controlSettings.ledScreen.pixelHeight, 16);
    EXPECT_EQ(controlSettings.ledScreen.address, 1);
    EXPECT_EQ(controlSettings.ledScreen.fontName, "ms sans serif");
    EXPECT_EQ(controlSettings.ledScreen.fontHeight, 16);
    EXPECT_EQ(controlSettings.ledScreen.portSettings, "115200,N,8,1");
    EXPECT_EQ(controlSettings.controller.portSettings, "57600,N,8,1");
    EXPECT_FALSE(controlSettings.behaviour.recordHistory);
    EXPECT_FALSE(controlSettings.behaviour.judgeAll);
    EXPECT_FALSE(controlSettings.behaviour.testLights);
    EXPECT_EQ(controlSettings.charsets.text, 222);
    EXPECT_EQ(controlSettings.charsets.input, 222);
    // Guidance texts are numbered from 1 to 99, each defaulting to two blanks.
    for (int n = 1; n <= 99; ++n) {
        EXPECT_EQ(controlSettings.guidance.texts[n], "  ") << "guidance text " << n;
    }
    EXPECT_EQ(captions.secondsWord, "sec");

    EXPECT_EQ(registrySettings.heartbeat, 100u);
    // Each of the five scales defaults to 10000.
    for (std::int32_t scale :
         {registrySettings.XScaleL, registrySettings.XScaleR, registrySettings.BScaleL,
          registrySettings.BScaleR, registrySettings.SScale}) {
        EXPECT_EQ(scale, 10000);
    }
    EXPECT_FLOAT_EQ(registrySettings.Bfactor, 1.0f);
    EXPECT_FLOAT_EQ(registrySettings.Sfactor, 1.0f);
    EXPECT_FLOAT_EQ(registrySettings.adjratio, 0.0f);
    EXPECT_EQ(registrySettings.dedicWeigher, 1);
    EXPECT_EQ(registrySettings.keptdays, 7);
    EXPECT_EQ(registrySettings.dir4inifile, "");
    EXPECT_EQ(registrySettings.ReTestTimes, 2);
    EXPECT_EQ(registrySettings.resCount, 20);
    EXPECT_EQ(registrySettings.Polarity, -1);
    EXPECT_EQ(registrySettings.leadstring, "");
    EXPECT_EQ(registrySettings.roundn, 10);
    EXPECT_EQ(registrySettings.roundw, 5);
}

TEST_F(LineForms, ConstructionStartsTheLineAfresh) {
    // Every value below is set away from its default, so start() must reset each one rather than
    // find it untouched.
    MainForm->lineSession.position = 5;
    MainForm->lineSession.ticks = 99;
    MainForm->lineSession.phaseStart = 42;
    MainForm->bookedTest.plan[4] = 1;
    // Both the device's binding and its open port must be undone.
    devicePort[controllerDevice] = 3;
    portClosed[3] = 0;
    registrySettings.heartbeat = 7;
    registrySettings.dedicWeigher = 0;
    registrySettings.leadstring = "Z";
    controlSettings.guidance.text(Guidance::welcome) = "old";
    captions.k_start = "old";

    start();

    EXPECT_EQ(MainForm->lineSession.position, noTestPos);
    EXPECT_EQ(MainForm->lineSession.ticks, 0u);
    EXPECT_EQ(MainForm->lineSession.phaseStart, 0u);
    EXPECT_EQ(MainForm->bookedTest.plan, decltype(MainForm->bookedTest.plan){});
    for (std::int32_t port : devicePort) {
        EXPECT_EQ(port, unboundPort);
    }
    for (std::uint8_t closed : portClosed) {
        EXPECT_EQ(closed, 1);
    }
    EXPECT_EQ(registrySettings.heartbeat, 100u);
    EXPECT_EQ(registrySettings.dedicWeigher, 1);
    EXPECT_EQ(registrySettings.leadstring, "");
    EXPECT_EQ(guideLine1, "  ");
    EXPECT_EQ(mainForm->startButton.caption(), "start");
    EXPECT_TRUE(mainForm->controller.received().empty());
    EXPECT_GE(mainForm->controller.received().capacity(), ctrlRxReserve);
    // The receive buffer keeps at least this reserved capacity, 774144 bytes, even when empty.
    EXPECT_EQ(ctrlRxReserve, 774144u);
    EXPECT_EQ(mainForm->controller.parsePos(), 0u);
    EXPECT_FALSE(mainForm->controller.busy());
    // Weigh positions are indexed from zero and axles numbered from one: index 2 is axle 3.
    EXPECT_EQ(axleOfPosition(weighPosOfAxle[2]), 3);
}

TEST_F(LineForms, EachSequencerTickCountsOnce) {
    // 250 sequencer ticks and 3 frame ticks leave the count at 250, so only the sequencer advances
    // it.
    HeadlessServices::fire(mainForm->sequencerTimer, 250);
    HeadlessServices::fire(mainForm->ledFrameTimer, 3);
    EXPECT_EQ(MainForm->lineSession.ticks, 250u);
}

TEST_F(LineForms, ActivationAppliesTheTitleAndItsCharacterSet) {
    controlSettings.charsets.text = charsets::gb2312;
    // The caption's bytes are left as they are; the check is that they and the character set reach
    // the label together.
    captions.big_caption = "\xBC\xEC\xB2\xE2\xCF\xDF";
    mainForm->activated();
    EXPECT_EQ(mainForm->titleLabel.font().charset, charsets::gb2312);
    EXPECT_EQ(mainForm->titleLabel.caption(), captions.big_caption);
}

// A box at every repaint would keep the title screen from ever taking a click.
TEST_F(LineForms, PaintWithoutTheBackgroundSaysSoOnceThenPaintsPlain) {
    // An empty current directory, so background2.bmp is not found.
    InTempDir cwd;
    controlSettings.ledScreen.pixelWidth = 200;
    HeadlessCanvas canvas;

    // Each paint restores the caption and widens screen1 to the 200 pixels of the settings,
    // whether or not the background was found.
    for (int paint = 1; paint <= 3; ++paint) {
        mainForm->startButton.setCaption("changed");
        mainForm->screen1.setWidth(1);
        app->guard([&] { mainForm->paint(canvas); });
        EXPECT_EQ(mainForm->startButton.caption(), "start") << "paint " << paint;
        EXPECT_EQ(mainForm->screen1.bounds().width, 200) << "paint " << paint;
    }
    EXPECT_TRUE(canvas.fills.empty());
    // One box for three paints: the missing background is told only the first time.
    ASSERT_EQ(services.messageBoxes.size(), 1u);
    EXPECT_NE(services.messageBoxes[0].text.find("background2.bmp"), std::string::npos);
    EXPECT_EQ(services.messageBoxes[0].style, mb::ok | mb::iconStop);

    // Once reported, a picture put there later is not looked for again.
    bmp_file::write(cwd.path() / "background2.bmp",
                    bmp_file::build(2, 1, 24, {{0, 0, 255, 255, 0, 0, 0, 0}}));
    // The paint goes on without the background and without throwing, even though the file now
    // exists.
    EXPECT_NO_THROW(mainForm->paint(canvas));
    EXPECT_TRUE(canvas.fills.empty());
}

TEST_F(LineForms, PaintTilesTheBackgroundThenReappliesTextsAndImageSizes) {
    InTempDir cwd;
    // A picture two pixels wide and one row high at 24 bits; the fill checks below expect its
    // pixels as red, then blue.
    bmp_file::write(cwd.path() / "background2.bmp",
                    bmp_file::build(2, 1, 24, {{0, 0, 255, 255, 0, 0, 0, 0}}));
    mainForm->startButton.setCaption("changed");
    mainForm->titleLabel.setFontCharset(charsets::ansi);
    captions.k_exit = "leave";
    controlSettings.ledScreen.pixelWidth = 200;
    controlSettings.ledScreen.pixelHeight = 24;
    HeadlessCanvas canvas;

    mainForm->paint(canvas);

    // One fill covering the whole client area, with the picture as its pattern, rather than a fill
    // for each tile.
    ASSERT_EQ(canvas.fills.size(), 1u);
    EXPECT_EQ(canvas.fills[0].area,
              (Bounds{0, 0, mainForm->clientWidth(), mainForm->clientHeight()}));
    EXPECT_EQ(canvas.fills[0].picture.width(), 2);
    EXPECT_EQ(canvas.fills[0].picture.pixel(0, 0), colors::red);
    EXPECT_EQ(canvas.fills[0].picture.pixel(1, 0), colors::blue);
    // Painting also puts back the captions from the settings: "start" over the changed caption,
    // and the exit caption from captions.k_exit.
    EXPECT_EQ(mainForm->startButton.caption(), "start");
    EXPECT_EQ(mainForm->exitButton.caption(), "leave");
    EXPECT_EQ(mainForm->titleLabel.font().charset, controlSettings.charsets.text);
    for (const Image* screen : {&mainForm->screen1, &mainForm->screen2}) {
        EXPECT_EQ(screen->bounds().width, 200);
        EXPECT_EQ(screen->bounds().height, 24);
    }
}

TEST_F(LineForms, TestButtonOpensTheBookingWithItsEntriesReset) {
    TbookForm& book = *bookForm;
    std::vector<Control*> hidden{&book.ownerLabel, &book.modelLabel,        &book.Chezhu,
                                 &book.VehiModel,  &book.Lab_regdate,       &book.RegistDate,
                                 &book.modelinfo,  &book.itemsGroup,        &book.printGroup,
                                 &book.btnStart,   &book.maintenanceKindBox};
    // The controls are shown first, so that their hidden state afterwards comes from the click.
    for (Control* c : hidden) {
        c->show();
    }
    book.reinspectionRadio.setChecked(true);
    std::vector<std::uint8_t> received(100, 'x');
    // 100 bytes already received, which the click must discard along with the parse position.
    mainForm->controller.take(received);
    // A two-byte character first; four bytes, which look nothing up.
    registrySettings.leadstring = "\xBE\xA9"
                                  "A1";

    mainForm->startButton.click();

    EXPECT_TRUE(book.visible());
    EXPECT_FALSE(book.firstcheck.checked());
    EXPECT_FALSE(book.reinspectionRadio.checked());
    for (Control* c : hidden) {
        EXPECT_FALSE(c->visible()) << c->name();
    }
    EXPECT_EQ(book.plateEdit.text(), registrySettings.leadstring);
    // The lead string is four bytes, a two-byte character then "A1"; the caret stops after the
    // third byte, inside "A1", not after the whole string.
    EXPECT_EQ(book.plateEdit.selStart(), 3) << "after the third byte";
    EXPECT_TRUE(mainForm->controller.received().empty());
    EXPECT_EQ(mainForm->controller.parsePos(), 0u);
    EXPECT_GE(mainForm->controller.received().capacity(), ctrlRxReserve);
    EXPECT_TRUE(services.messageBoxes.empty());
}

TEST_F(LineForms, TestButtonPutsTheCaretAfterAtMostTheThirdByte) {
    const struct {
        std::string lead;
        int caret;
    } cases[] = {{"", 0}, {"A", 1}, {"AB", 2}, {"ABC", 3}, {"ABCD", 3}}; // five look a plate up
    // The caret goes to the lead string's length capped at 3: "AB" gives 2, "ABCD" gives 3.
    for (const auto& c : cases) {
        registrySettings.leadstring = c.lead;
        mainForm->Button1Click();
        EXPECT_EQ(bookForm->plateEdit.text(), c.lead);
        EXPECT_EQ(bookForm->plateEdit.selStart(), c.caret) << '"' << c.lead << '"';
    }
}

TEST_F(LineForms, SuspensionItemIsOfferedOnlyWithoutADedicatedWeigher) {
    const struct {
        std::int32_t dedicWeigher;
        bool offered;
    } cases[] = {{0, true}, {1, false}, {2, false}, {3, false}, {-1, false}};
    for (const auto& c : cases) {
        registrySettings.dedicWeigher = c.dedicWeigher;
        // The box starts in the opposite state, so a click that changed nothing would fail.
        bookForm->suspensionBox.setVisible(!c.offered);
        mainForm->Button1Click();
        EXPECT_EQ(bookForm->suspensionBox.visible(), c.offered)
            << "dedicWeigher " << c.dedicWeigher;
    }
}

// The six controls whose visibility the calibrate button sets from dedicWeigher, listed once for
// setting them and for checking them.
std::vector<Control*> rightWeigherControls(Tcalform& cal) {
    return {&cal.weigherLeftLabel,         &cal.weigherRightLabel,
            &cal.weigherRightRawEdit,      &cal.weigherRightReferenceEdit,
            &cal.weigherRightMeasuredEdit, &cal.weigherRightPointButton};
}

TEST_F(LineForms, CalibrateButtonAdaptsTheWeigherGroup) {
    const std::string axleLoad = "\xD6\xE1\xD6\xD8";  // 轴重
    const std::string wheelLoad = "\xC2\xD6\xD6\xD8"; // 轮重
    const std::string plates = "\xD0\xFC\xBC\xDC";    // 悬架
    enum Shown { hidden, unchanged, shown };
    const struct {
        std::int32_t dedicWeigher;
        std::string caption;
        Shown controls;
    } cases[] = {{1, axleLoad, hidden}, {3, axleLoad, hidden}, {2, wheelLoad, unchanged},
                 {0, plates, shown},    {4, plates, shown},    {-1, plates, shown}};
    // dedicWeigher 1 and 3 hide the controls, 2 leaves them as they were, and 0, 4 and -1 show
    // them, each with its own group caption.
    for (const auto& c : cases) {
        // Each case runs from both starting states, which tells "left as it was" apart from being
        // set.
        for (bool before : {false, true}) {
            registrySettings.dedicWeigher = c.dedicWeigher;
            calform->weigherGroup.setCaption("before");
            for (Control* control : rightWeigherControls(*calform)) {
                control->setVisible(before);
            }
            mainForm->Button2Click();
            EXPECT_EQ(calform->weigherGroup.caption(), c.caption) << c.dedicWeigher;
            // For 2 the expected state is the one set before the click; otherwise it is hidden or
            // shown as the case says.
            const bool expected = c.controls == unchanged ? before : c.controls == shown;
            for (Control* control : rightWeigherControls(*calform)) {
                EXPECT_EQ(control->visible(), expected)
                    << control->name() << " with dedicWeigher " << c.dedicWeigher;
            }
        }
    }
}

TEST_F(LineForms, CalibrateButtonShowsTheCalibrationGuidance) {
    MainForm->lineSession.position = weigherViewPos;
    controlSettings.guidance.text(Guidance::calibration) = "CALIBRATION";
    std::vector<std::uint8_t> received(10, 'x');
    // Ten received bytes, which opening calibration must drop along with the parse position.
    mainForm->controller.take(received);

    mainForm->calibrateButton.click();

    EXPECT_TRUE(calform->visible());
    EXPECT_EQ(MainForm->lineSession.position, weigherViewPos)
        << "only the calibration window's buttons move it";
    EXPECT_EQ(guideLine1, "CALIBRATION");
    EXPECT_EQ(guideLine2, sixteenBlanks);
    EXPECT_TRUE(mainForm->controller.received().empty());
    EXPECT_EQ(mainForm->controller.parsePos(), 0u);
}

// The box shows the saved polarity, not the one in effect since the start; opening the window
// saves nothing.
TEST_F(LineForms, CalibrateButtonShowsTheSavedPolarityAndWritesNothing) {
    const struct {
        const char* saved; // nullptr: never saved
        bool ticked;
    } cases[] = {{nullptr, true}, {"1", true}, {"0", false}};
    for (const auto& c : cases) {
        const std::string name = c.saved == nullptr ? "none" : c.saved;
        // Each case starts from an empty registry, so "never saved" finds no value.
        services.memoryRegistry.clear();
        if (c.saved != nullptr) {
            services.memoryRegistry.writeString("Dorvex", "Polarity", c.saved);
        }
        // The box starts out opposite to the expected state, so the check below shows that the
        // click set it.
        registrySettings.Polarity = c.ticked ? 1 : -1;
        calform->polarityBox.setCheckedQuietly(!c.ticked);

        mainForm->calibrateButton.click();

        EXPECT_EQ(calform->polarityBox.checked(), c.ticked) << name;
        const Registry::Value after = services.memoryRegistry.read("Dorvex", "Polarity");
        // With nothing saved the value must stay missing, which shows that opening the window
        // wrote nothing.
        if (c.saved == nullptr) {
            EXPECT_EQ(after.kind, Registry::Kind::Missing);
        } else {
            EXPECT_EQ(after.text, c.saved);
        }
    }
}

TEST_F(LineForms, APolarityUntickedAndSavedStaysUntickedWhenCalibrationOpensAgain) {
    mainForm->calibrateButton.click();
    ASSERT_TRUE(calform->polarityBox.checked());
    // Unticking saves "0" at once.
    calform->polarityBox.click();
    EXPECT_EQ(readRegistryValue("Polarity"), "0");
    calform->finishButton.click();

    mainForm->calibrateButton.click();

    EXPECT_FALSE(calform->polarityBox.checked());
    EXPECT_EQ(readRegistryValue("Polarity"), "0");
    // The value in effect stays at -1, the default it had at the start.
    EXPECT_EQ(registrySettings.Polarity, -1) << "in effect from the next start";
}

TEST_F(LineForms, CalibrateButtonTwiceLeavesTheStateOfOnce) {
    struct Snapshot {
        std::string caption;
        std::vector<bool> visible;
        bool polarityChecked;
        bool calformVisible;
        std::string line1, line2;
        std::int32_t pos;
        // A defaulted comparison, so one EXPECT_EQ compares every field.
        bool operator==(const Snapshot&) const = default;
    };
    auto take = [] {
        Snapshot s{calform->weigherGroup.caption(),
                   {},
                   calform->polarityBox.checked(),
                   calform->visible(),
                   guideLine1,
                   guideLine2,
                   MainForm->lineSession.position};
        for (Control* c : rightWeigherControls(*calform)) {
            s.visible.push_back(c->visible());
        }
        return s;
    };
    int polarityClicks = 0;
    // Counts clicks on the polarity box, so a second opening that fires its handler is caught.
    calform->polarityBox.onClick = [&] { ++polarityClicks; };
    for (std::int32_t kind : {0, 1, 2}) {
        registrySettings.dedicWeigher = kind;
        mainForm->Button2Click();
        const Snapshot once = take();
        const int clicksOnce = polarityClicks;
        mainForm->Button2Click();
        EXPECT_EQ(take(), once) << "dedicWeigher " << kind;
        EXPECT_EQ(polarityClicks, clicksOnce);
    }
    // The handler captures a local counter; it is removed before that counter goes out of scope.
    calform->polarityBox.onClick = nullptr;
}

TEST_F(LineForms, ExitButtonEndsTheProgram) {
    // run shows the main window; the exit button hides it, ends the application and asks the
    // platform to quit.
    app->run();
    EXPECT_TRUE(mainForm->visible());
    mainForm->exitButton.click();
    EXPECT_FALSE(mainForm->visible());
    EXPECT_TRUE(app->terminated());
    EXPECT_TRUE(services.quitRequested());
}

// Settings come from the registry's folder when it names one; a control.ini in the current
// directory is then not read.
TEST_F(LineForms, SettingsAndItemsAreReadFromTheRegistrysFolder) {
    InTempDir current;
    TempDir folder;
    {
        // A control.ini in the current directory with a value that must not be used.
        std::ofstream(std::filesystem::current_path() / "control.ini")
            << "[mainform]\nk_start=wrong\n";
        // The folder's file has CRLF line ends and a quoted value with blanks inside; the quotes
        // go and the blanks stay.
        std::ofstream(folder.path() / "control.ini")
            << "[mainform]\r\nk_start=Test\r\nbig_caption=Line 2\r\n[prompt]\r\n"
               "charset=GB2312_CHARSET\r\nmsg31=\"  Welcome  \"\r\n"
               "[prefix]\r\none_in_your_language=first\r\n";
        std::ofstream(folder.path() / "dvk_inspect_list.ini") << "[1]\nname=SideSlipValue\n";
    }
    // The program reads the folder from the registry at start, so the registry is written before
    // start().
    services.memoryRegistry.writeString("Dorvex", "dir4inifile", folder.path().string());
    start();
    mainForm->FormActivate();
    EXPECT_EQ(mainForm->startButton.caption(), "Test");
    EXPECT_EQ(mainForm->titleLabel.caption(), "Line 2");
    EXPECT_EQ(mainForm->titleLabel.font().charset, charsets::gb2312);
    EXPECT_EQ(guideLine1, "  Welcome  ");
    // one_in_your_language in [prefix] sets ordinalWord[1].
    EXPECT_EQ(captions.ordinalWord[1], "first");
    EXPECT_EQ(inspectionItems[0], "SideSlipValue");
}

// No test starts whose results could be lost: with another program keeping its results in the
// journal's folder, or a folder that takes no journal, the test button only says why, naming
// the folder.
TEST_F(LineForms, NoTestStartsWithoutAResultsJournalOfItsOwn) {
    InTempDir current;
    const std::filesystem::path missing = current.path() / "no such folder";
    struct Case {
        const char* settings;
        bool otherProgram;
        std::string notice;
        std::filesystem::path folder;
    };
    // Three cases: another program's journal in the current directory, a journal folder that does
    // not exist, and one that does; only the last may start a test.
    const std::vector<Case> cases{
        {"", true, ControlSettings{}.database.journalInUseNotice, current.path()},
        {"[database]\r\njournal=no such folder\r\n", false,
         ControlSettings{}.database.journalUnwritableNotice, missing},
        {"[database]\r\njournal=kept\r\n", false, "", current.path() / "kept"},
    };
    std::filesystem::create_directories(current.path() / "kept");
    for (const Case& c : cases) {
        std::ofstream(current.path() / "control.ini") << c.settings;
        std::optional<ResultsJournal> other;
        // other holds the journal of another program for this case only; it is destroyed at the
        // end of the iteration.
        if (c.otherProgram) {
            other.emplace(current.path());
        }
        start();
        mainForm->Button1Click();
        if (c.notice.empty()) {
            EXPECT_TRUE(services.messageBoxes.empty()) << c.settings;
            EXPECT_TRUE(bookForm->visible()) << c.settings;
            // An opened journal leaves its lock file in its folder.
            EXPECT_TRUE(std::filesystem::exists(c.folder / "results.journal.lock")) << c.settings;
            bookForm->hide();
            continue;
        }
        ASSERT_EQ(services.messageBoxes.size(), 1u) << c.settings;
        const std::string& text = services.messageBoxes[0].text;
        // rfind at 0 checks that the text begins with the notice, a newline and the folder; more
        // text may follow.
        EXPECT_EQ(text.rfind(c.notice + "\n" + c.folder.string(), 0), 0u) << text;
        EXPECT_FALSE(bookForm->visible()) << c.settings;
    }
    // The forms are destroyed while the temporary current directory still exists.
    app.reset();
}

// A damaged journal found at start is told once, with the copy of it that was kept; the results
// it could read are kept and the line tests on.
TEST_F(LineForms, ADamagedJournalAtStartIsToldWithItsCopy) {
    InTempDir current;
    {
        // Two statements are stored, then the journal is closed at the end of the block.
        ResultsJournal journal(current.path());
        journal.append("update workdata set \"RepeatTimes\"=1;", StatementReplay::idempotent);
        journal.append("update workdata set \"RepeatTimes\"=2;", StatementReplay::idempotent);
    }
    std::fstream file(current.path() / "results.journal",
                      std::ios::in | std::ios::out | std::ios::binary);
    // One byte at offset 2 is overwritten; afterwards only the second statement remains pending.
    file.seekp(2);
    file.put('9');
    file.close();
    // A data source that does not exist, so the results stay in the journal instead of reaching a
    // database.
    std::ofstream(current.path() / "control.ini")
        << "[database]\r\nconnection=DSN=inspline_no_such_source\r\n";
    start();
    HeadlessServices::fire(mainForm->resultsTimer, 1);
    ASSERT_FALSE(services.messageBoxes.empty());
    const std::string& text = services.messageBoxes[0].text;
    // The box starts with the damaged notice and the path of the kept copy, whose name carries a
    // suffix after "damaged-".
    EXPECT_EQ(text.rfind(ControlSettings{}.database.journalDamagedNotice + "\n" +
                             (current.path() / "results.journal.damaged-").string(),
                         0),
              0u)
        << text;
    app.reset();
    // Reopened after the program is gone, the journal holds what could still be read.
    const ResultsJournal mended(current.path());
    ASSERT_EQ(mended.pending().size(), 1u);
    EXPECT_EQ(mended.pending().front().statement, "update workdata set \"RepeatTimes\"=2;");
}

// A test that a stopped program left under way is told after the next start, in the texts of
// the settings: plate, time and the station it was at; once told, its record goes.
TEST_F(LineForms, ACutOffTestIsToldAfterTheNextStartWithItsStation) {
    InTempDir current;
    std::ofstream(current.path() / "control.ini")
        << "[database]\r\nconnection=DSN=inspline_no_such_source\r\n"
           "[report]\r\nplate=Plate no.\r\ntested=Booked\r\naxle=axle\r\n"
           "[cutoff]\r\nnotice=Cut off:\r\nstart=Zero readings\r\n";
    // Each position with the text expected for it; "Zero readings" comes from the [cutoff]
    // section, and suspension positions 1 and 2 name axle 1 right and axle 2 left.
    const std::vector<std::pair<std::int32_t, std::string>> stations{
        {bookedPos, "Booking"},
        {startPos, "Zero readings"},
        {sideSlipPos, "Side slip"},
        {weighPosOfAxle[0], "Weights, axle 1"},
        {suspensionPos[1], "Suspension, axle 1, Right"},
        {suspensionPos[2], "Suspension, axle 2, Left"},
        {serviceBrakePosOfAxle[1], "Service brake, axle 2"},
        {parkBrakePosOfAxle[5], "Park brake, axle 6"},
    };
    const TestUnderWayFile record(current.path());
    // The database is away, so the seal of what the test stored is kept, with its own box.
    const auto testBoxes = [&] {
        std::vector<HeadlessServices::MessageBoxCall> boxes;
        for (const HeadlessServices::MessageBoxCall& box : services.messageBoxes) {
            if (box.caption == "test") {
                boxes.push_back(box);
            }
        }
        return boxes;
    };
    for (const auto& [position, station] : stations) {
        // The record is written before each start, which is when it is looked for.
        record.write({"B-KX 4127", {2026, 12, 13, 5, 4, 18}, position});
        start();
        // Nothing is shown during the start itself; the box comes with the first tick of the
        // results timer.
        EXPECT_TRUE(services.messageBoxes.empty()) << station << ": told inside the start";
        HeadlessServices::fire(mainForm->resultsTimer, 1);
        ASSERT_EQ(testBoxes().size(), 1u) << station;
        // The [report] texts label the plate and the time; the station follows on its own line.
        EXPECT_EQ(testBoxes()[0].text,
                  "Cut off:\nPlate no.: B-KX 4127\nBooked: 2026-12-13 05:04:18\n" + station);
        EXPECT_FALSE(std::filesystem::exists(record.path())) << station;
        services.messageBoxes.clear();
        HeadlessServices::fire(mainForm->resultsTimer, 1);
        // A second tick shows nothing more, since the record was removed.
        EXPECT_TRUE(testBoxes().empty()) << station << ": told twice";
    }
    app.reset();
}

// A test cut off at its end text had every result stored or kept: it is told so, and its
// report, which only the end of the test writes, waits for the results timer as a report does
// while results are kept.
TEST_F(LineForms, ATestCutOffAtItsEndTextGetsItsReport) {
    InTempDir current;
    std::ofstream(current.path() / "control.ini")
        << "[database]\r\nconnection=DSN=inspline_no_such_source\r\n"
           "[cutoff]\r\natend=Cut off at the end:\r\n";
    const TestUnderWayFile record(current.path());
    // At endPos every result was stored or kept, so the start queues the test's report.
    record.write({"B-KX 4127", {2026, 12, 13, 5, 4, 18}, endPos});
    start();
    std::ifstream waiting(current.path() / "reports.waiting");
    std::string line;
    EXPECT_TRUE(std::getline(waiting, line));
    // A line of reports.waiting holds the booking time, a tab, then the plate.
    EXPECT_EQ(line, "2026-12-13 05:04:18\tB-KX 4127");
    HeadlessServices::fire(mainForm->resultsTimer, 1);
    ASSERT_FALSE(services.messageBoxes.empty());
    EXPECT_EQ(services.messageBoxes[0].caption, "test");
    // There is no [report] section, so the built-in labels "Plate" and "Tested" are used, and no
    // station line follows.
    EXPECT_EQ(services.messageBoxes[0].text,
              "Cut off at the end:\nPlate: B-KX 4127\nTested: 2026-12-13 05:04:18");
    EXPECT_FALSE(std::filesystem::exists(record.path()));
    app.reset();
}

// A record that does not check out is told with its file, and goes too.
TEST_F(LineForms, ADamagedRecordOfTheTestUnderWayIsToldWithItsFile) {
    InTempDir current;
    const TestUnderWayFile record(current.path());
    // Content that fails the record's check.
    std::ofstream(record.path()) << "crc 0123";
    start();
    HeadlessServices::fire(mainForm->resultsTimer, 1);
    ASSERT_EQ(services.messageBoxes.size(), 1u);
    EXPECT_EQ(services.messageBoxes[0].caption, "test");
    // The text begins with the notice, a newline, the record's path and ": ", followed by what was
    // wrong.
    EXPECT_EQ(services.messageBoxes[0].text.rfind(
                  ControlSettings{}.cutOff.damagedNotice + "\n" + record.path().string() + ": ", 0),
              0u)
        << services.messageBoxes[0].text;
    EXPECT_FALSE(std::filesystem::exists(record.path()));
    app.reset();
}

// A second program on the same folder starts no tests; the first one's test under way is not
// one cut off, and its record stays.
TEST_F(LineForms, AnotherProgramsTestUnderWayIsLeftAlone) {
    InTempDir current;
    // Another program holds the journal, so this one starts no tests and leaves the record alone.
    const ResultsJournal other(current.path());
    const TestUnderWayFile record(current.path());
    const TestUnderWay underWay{"B-KX 4127", {2026, 12, 13, 5, 4, 18}, 9};
    record.write(underWay);
    start();
    HeadlessServices::fire(mainForm->resultsTimer, 1);
    for (const HeadlessServices::MessageBoxCall& box : services.messageBoxes) {
        EXPECT_NE(box.caption, "test") << box.text;
    }
    app.reset();
    // The record read back still equals what was written.
    EXPECT_EQ(record.read().test, underWay);
}

// The record follows the test from its booking through its positions and goes at its end, or
// when the operator closes the program in the middle of a test.
TEST_F(LineForms, TheTestUnderWayIsRecordedFromItsBookingToItsEnd) {
    InTempDir current;
    std::ofstream(current.path() / "control.ini")
        << "[database]\r\nconnection=DSN=inspline_no_such_source\r\n";
    start();
    const TestUnderWayFile record(current.path());
    // A booking time with 250 ms; the record keeps whole seconds, so it matches whole.
    const DateTime booked{2026, 12, 13, 5, 4, 18, 250};
    const DateTime whole{2026, 12, 13, 5, 4, 18};
    mainForm->testBooked("B-KX 4127", booked);
    EXPECT_EQ(record.read().test, (TestUnderWay{"B-KX 4127", whole, bookedPos}));
    BookedTest test;
    test.plate = "B-KX 4127";
    test.testTime = booked;
    // A plan of the start, side slip and no-test positions, so two advances reach the end.
    for (std::int32_t pos : {startPos, sideSlipPos, noTestPos}) {
        test.plan[static_cast<std::size_t>(pos)] = 1;
    }
    mainForm->startTest(test);
    EXPECT_EQ(record.read().test, (TestUnderWay{"B-KX 4127", whole, startPos}));
    mainForm->advanceStep();
    EXPECT_EQ(record.read().test, (TestUnderWay{"B-KX 4127", whole, sideSlipPos}));
    mainForm->advanceStep();
    // Reaching noTestPos ends the test and removes the record.
    EXPECT_EQ(mainForm->lineSession.position, noTestPos);
    EXPECT_FALSE(std::filesystem::exists(record.path()));

    mainForm->testBooked("HB-TR 8812", booked);
    EXPECT_TRUE(std::filesystem::exists(record.path()));
    // Destroying the forms while a test is booked removes the record too, as when the operator
    // closes the program.
    app.reset();
    EXPECT_FALSE(std::filesystem::exists(record.path())) << "the program closed by the operator";
}

} // namespace

} // namespace inspline
