/*
 * Drives the booking form end to end against a results database, once per server, through the
 * headless services. It covers new and known vehicles, the entry checks, lookup while typing, the
 * re-inspection check and its outdated rows, history rows, database errors and an absent line
 * controller. Each test works the form's controls as the operator would, then reads the stored
 * rows, the list files in the current directory, and the main form's booked test and line session.
 * SetUp moves into the fixture's folder and writes both item lists before opening the forms.
 * TearDown destroys the application before restoring the directory and letting the database
 * fixture close.
 */
#include "booking/book_form.h"
#include "booking/vehicle_lookup.h"
#include "comm/device_table.h"
#include "config/captions.h"
#include "config/control_settings.h"
#include "config/inspection_items.h"
#include "config/registry_settings.h"
#include "core/line_forms.h"
#include "core/main_form.h"
#include "line/booked_test.h"
#include "line/session_state.h"
#include "platform/application.h"
#include "platform/ini_file.h"
#include "pseudo_terminal.h"
#include "results_database_fixture.h"
#include "station_windows/brake_form.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace inspline {

namespace {

using platform::mb::iconStop;

// The line's windows, headless, in a folder of the test's own with the two item lists, over a
// results database with nothing in it.
class Booking : public ResultsDatabaseTest {
protected:
    void SetUp() override {
        ResultsDatabaseTest::SetUp();
        // When the database fixture skips, nothing else is set up, and previousDir_ stays empty so
        // TearDown leaves the directory alone.
        if (IsSkipped()) {
            return;
        }
        previousDir_ = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        writeFile(modelListFile, "OLD MODEL\r\n");
        writeFile(ownerListFile, "");
        openLineForms();
        // Both list files exist, so opening must be silent; any message box here is a setup
        // failure, and its text is printed.
        ASSERT_TRUE(services.messageBoxes.empty()) << services.messageBoxes[0].text;
    }

    // The main window reads its settings; the test's database and code page stay.
    void openLineForms() {
        const std::string connection = controlSettings.database.connection;
        app = std::make_unique<platform::Application>("inspline");
        createLineForms(*app);
        controlSettings.database.connection = connection;
        controlSettings.charsets.input = 0;
        book = bookForm;
    }

    void TearDown() override {
        app.reset();
        if (!previousDir_.empty()) {
            std::filesystem::current_path(previousDir_);
        }
        ResultsDatabaseTest::TearDown();
    }

    static void writeFile(const std::string& name, const std::string& text) {
        std::ofstream(name, std::ios::binary) << text;
    }

    // What the operator does for a vehicle whose model is not stored yet: the test button,
    // the plate, the owner, the model typed and Enter, first inspection.
    void enterNewVehicle(const std::string& plate, const std::string& owner,
                         const std::string& model) {
        // The start button brings up the booking form. The model goes in through textFromPeer, as
        // if typed in the box, and Enter then accepts it.
        MainForm->startButton.click();
        book->plateEdit.setText(plate);
        book->Chezhu.setText(owner);
        book->VehiModel.textFromPeer(model);
        book->VehiModel.keyPress('\r');
        book->firstcheck.click();
    }

    // The first row of a query, or an empty row.
    DbRow row(const std::string& sql) {
        const std::vector<DbRow> rows = raw().query(sql, {}, 1);
        return rows.empty() ? DbRow{} : rows.front();
    }

    std::vector<int> plannedPositions() const {
        std::vector<int> positions;
        // Collects the indices of non-zero plan entries in ascending order, so a whole plan can be
        // compared with one vector.
        for (std::size_t pos = 0; pos < MainForm->bookedTest.plan.size(); ++pos) {
            if (MainForm->bookedTest.plan[pos] != 0) {
                positions.push_back(static_cast<int>(pos));
            }
        }
        return positions;
    }

    std::unique_ptr<platform::Application> app;
    TbookForm* book = nullptr;

private:
    std::filesystem::path previousDir_;
};

// The test clock's time to the second. Stored times are compared on their first 19 characters,
// which drops any fraction.
const std::string bookedAtText = "2026-03-14 09:26:53";

TEST_P(Booking, ANewVehicleStoresItsRowsAndListsAndStartsItsTestAtTheZeroQuery) {
    // The owner holds a quote and statement text, and the plate and model hold quotes too; all
    // must reach the rows intact.
    const std::string owner = "x'); drop table workdata; --";
    enterNewVehicle("O'BRIEN", owner, "o'neil 3");
    ASSERT_TRUE(book->btnStart.visible());

    book->btnStart.click();

    EXPECT_TRUE(services.messageBoxes.empty());
    const DbRow vehicle = row("select * from vehicledata");
    EXPECT_EQ(vehicle.at("RegisterNumber"), "O'BRIEN");
    EXPECT_EQ(vehicle.at("Owner"), owner);
    // The model row is stored upper-cased, while the model list below keeps it as typed.
    EXPECT_EQ(vehicle.at("Model"), "O'NEIL 3");
    EXPECT_EQ(vehicle.at("VIN"), std::nullopt);
    EXPECT_EQ(vehicle.at("RegistDate"), std::nullopt);
    const DbRow model = row("select * from vehiclemodel");
    EXPECT_EQ(model.at("Model"), "O'NEIL 3");
    // A new model takes the form's defaults: two axles, four lamps and the park brake on axle 2.
    EXPECT_EQ(model.at("AxleNumber"), "2");
    EXPECT_EQ(model.at("LightNumber"), "4");
    EXPECT_EQ(model.at("ParkLocation"), "2") << "axle 2, the default park axle";
    EXPECT_EQ(model.at("FuelType"), std::nullopt);
    const DbRow work = row("select * from workdata");
    EXPECT_EQ(work.at("RegisterNumber"), "O'BRIEN");
    EXPECT_EQ(work.at("RepeatTimes"), "2");
    EXPECT_EQ(work.at("TestDateTime")->substr(0, 19), bookedAtText);
    EXPECT_EQ(rowCount("wastebook"), 0u) << "no history without recordwasterbook";
    // The new model and owner are appended to their lists, each ending in CRLF, after any existing
    // line.
    EXPECT_EQ(fileText(modelListFile), "OLD MODEL\r\no'neil 3\r\n");
    EXPECT_EQ(fileText(ownerListFile), owner + "\r\n");

    // Side slip, service brakes of both axles and the park brake of axle 2, weighed.
    EXPECT_EQ(plannedPositions(), (std::vector<int>{0, 1, 6, 9, 11, 14, 15, 32, 36}));
    // Bit 1 set and bit 0 clear: the park brake on the second axle only.
    EXPECT_EQ(MainForm->bookedTest.parkBrakeAxles, 0b10);
    EXPECT_EQ(MainForm->bookedTest.plate, "O'BRIEN");
    EXPECT_FALSE(MainForm->bookedTest.reinspection);
    // Starting the test moves the session to startPos with zero ticks and hides the booking form
    // behind the main window.
    EXPECT_EQ(MainForm->lineSession.position, startPos);
    EXPECT_EQ(MainForm->lineSession.ticks, 0u);
    EXPECT_FALSE(book->visible());
    EXPECT_TRUE(MainForm->visible());

    // The same vehicle again: found while typing, stored rows changed, lists not.
    MainForm->lineSession.position = noTestPos;
    MainForm->startButton.click();
    book->plateEdit.setText("O'BRIEN");
    // Five or more characters look the plate up, so the stored model and owner fill in without
    // Enter.
    EXPECT_EQ(book->VehiModel.text(), "O'NEIL 3");
    EXPECT_EQ(book->Chezhu.text(), owner);
    ASSERT_TRUE(book->btnStart.visible());
    book->firstcheck.click();
    book->btnStart.click();

    EXPECT_TRUE(services.messageBoxes.empty());
    // The second booking changes the one row of each table instead of adding rows, and known
    // entries are not appended to the lists again.
    EXPECT_EQ(rowCount("vehicledata"), 1u);
    EXPECT_EQ(rowCount("vehiclemodel"), 1u);
    EXPECT_EQ(rowCount("workdata"), 1u);
    EXPECT_EQ(fileText(modelListFile), "OLD MODEL\r\no'neil 3\r\n");
    EXPECT_EQ(fileText(ownerListFile), owner + "\r\n");
    EXPECT_EQ(MainForm->lineSession.position, startPos);
}

TEST_P(Booking, EntryChecksRefuseInOrderWithTheirMessagesAndStoreNothing) {
    struct Case {
        std::string name;
        std::function<void(TbookForm&)> change;
        std::string message;
    };
    // Distinct messages show which check answered; one comes from the settings file.
    captions = readCaptions(
        platform::IniFile::parse("[login]\r\nmsg_first_or_recheck=First or retest?\r\n"));
    captions.msg_invalid_axlecount = "axle count?";
    // Each case starts from a complete new vehicle and breaks a single entry, so exactly one
    // refusal message must appear.
    const std::vector<Case> cases{
        {"two characters", [](TbookForm& b) { b.plateEdit.setText("AB"); }, "full plate ID?"},
        {"three characters pass, no model",
         [](TbookForm& b) {
             b.plateEdit.setText("ABC");
             b.VehiModel.setText("  ");
         },
         "what model?"},
        {"no park axle", [](TbookForm& b) { b.parkAxle2Box.setChecked(false); }, "park setup?"},
        {"axle count x", [](TbookForm& b) { b.axleCountEdit.setText("x"); }, "axle count?"},
        {"axle count 0", [](TbookForm& b) { b.axleCountEdit.setText("0"); }, "invalid axle count"},
        {"axle count 6", [](TbookForm& b) { b.axleCountEdit.setText("6"); }, "invalid axle count"},
        {"neither first inspection nor re-inspection",
         [](TbookForm& b) { b.firstcheck.setChecked(false); }, "First or retest?"},
        {"re-inspection of an unknown vehicle", [](TbookForm& b) { b.reinspectionRadio.click(); },
         "no enough data for reinspect this vehicle"},
    };
    for (const Case& c : cases) {
        services.messageBoxes.clear();
        // The same plate is entered each round; nothing was stored by the round before, so it
        // stays unknown.
        enterNewVehicle("ABC123", "Ann", "M1");
        c.change(*book);
        book->btnStart.click();
        ASSERT_EQ(services.messageBoxes.size(), 1u) << c.name;
        EXPECT_EQ(services.messageBoxes[0].text, c.message) << c.name;
        EXPECT_EQ(services.messageBoxes[0].caption, "Hi") << c.name;
        EXPECT_TRUE(book->visible()) << c.name;
    }
    EXPECT_FALSE(book->reinspectionRadio.checked()) << "a failed re-inspection check clears it";
    EXPECT_EQ(rowCount("vehicledata"), 0u);
    EXPECT_EQ(rowCount("vehiclemodel"), 0u);
    EXPECT_EQ(rowCount("workdata"), 0u);
    // No refusal reached the line: the session never left noTestPos.
    EXPECT_EQ(MainForm->lineSession.position, noTestPos);
}

TEST_P(Booking, WithoutATestItemTheRowsAreStoredButNoTestStarts) {
    // With the dedicated weigher off and every planned item cleared, the suspension box alone does
    // not make a test. The vehicle and model rows are written before that check, but the work row
    // is not.
    registrySettings.dedicWeigher = 0;
    enterNewVehicle("ABC123", "Ann", "M1");
    for (platform::CheckBox* c : {&book->sideSlipBox, &book->serviceBrake1Box,
                                  &book->serviceBrake2Box, &book->parkBrakeBox}) {
        c->setChecked(false);
    }
    book->suspensionBox.setChecked(true);

    book->btnStart.click();

    ASSERT_EQ(services.messageBoxes.size(), 1u);
    EXPECT_EQ(services.messageBoxes[0].text, "check one item at least");
    EXPECT_EQ(services.messageBoxes[0].caption, "attention...");
    EXPECT_EQ(rowCount("vehicledata"), 1u);
    EXPECT_EQ(rowCount("vehiclemodel"), 1u);
    EXPECT_EQ(rowCount("workdata"), 0u);
    EXPECT_TRUE(book->visible());
    EXPECT_EQ(MainForm->lineSession.position, noTestPos);
}

TEST_P(Booking, TypingLooksUpFromFiveCharactersAndFillsTheStoredVehicle) {
    // M3 has three axles, park location 5, light number 2 and fuel P; the form shows each of these
    // below.
    runStatement("insert into vehiclemodel(\"Model\",\"FuelType\",\"AxleNumber\","
                 "\"ParkLocation\",\"LightNumber\") values('M3','P',3,5,2)");
    runStatement("insert into vehicledata(\"RegisterNumber\",\"Owner\",\"Model\",\"RegistDate\") "
                 "values('LOOK12','Ann','M3','2020-05-01 00:00:00')");
    MainForm->startButton.click();

    // Four characters, even followed by Enter, look nothing up.
    book->plateEdit.setText("LOOK");
    book->plateEdit.keyPress('\r');
    EXPECT_FALSE(book->Chezhu.visible()) << "four characters look nothing up";

    // LOOK1 is a prefix of the stored LOOK12, and five characters are enough to find it.
    book->plateEdit.setText("LOOK1");
    EXPECT_TRUE(book->Chezhu.visible());
    EXPECT_EQ(book->Chezhu.text(), "Ann");
    EXPECT_EQ(book->VehiModel.text(), "M3");
    // The registration date is shown without its time part.
    EXPECT_EQ(book->RegistDate.text(), "2020-05-01");
    EXPECT_TRUE(book->modelinfo.visible());
    EXPECT_TRUE(book->btnStart.visible());
    EXPECT_EQ(book->axleCountEdit.text(), "3");
    EXPECT_EQ(book->FuelBox.text(), "P");
    EXPECT_TRUE(book->twoLampsRadio.checked());
    // ParkLocation 5 is binary 101, which puts the park brake on axles 1 and 3.
    EXPECT_TRUE(book->parkAxle1Box.checked());
    EXPECT_TRUE(book->parkAxle3Box.checked());
    EXPECT_TRUE(book->serviceBrake3Box.visible());
    EXPECT_FALSE(book->serviceBrake4Box.visible());

    // A plate that is not stored: Enter opens empty entries.
    book->plateEdit.setText("ZZZZ");
    book->plateEdit.keyPress('\r');
    EXPECT_EQ(book->Chezhu.text(), "Ann") << "four characters";
    // Five characters that match nothing, then Enter, clear the entries and restore the defaults:
    // yellow label, two axles and park axle 2.
    book->plateEdit.setText("ZZZZZ");
    book->plateEdit.keyPress('\r');
    EXPECT_EQ(book->Chezhu.text(), "");
    EXPECT_EQ(book->VehiModel.text(), "");
    EXPECT_FALSE(book->modelinfo.visible());
    EXPECT_TRUE(book->yellowLabelRadio.checked());
    EXPECT_EQ(book->axleCountEdit.text(), "2");
    EXPECT_TRUE(book->parkAxle2Box.checked());

    // The model typed: a prefix of a stored one shows its data, an empty one hides them.
    book->VehiModel.textFromPeer("m");
    EXPECT_TRUE(book->modelinfo.visible());
    EXPECT_EQ(book->axleCountEdit.text(), "3");
    book->VehiModel.textFromPeer(" ");
    EXPECT_FALSE(book->modelinfo.visible());
    EXPECT_TRUE(services.messageBoxes.empty());
}

// A vehicle of model M2 (two axles) or M3 (three), tested at a time relative to the test
// clock, 2026-03-14 09:26:53.589.
TEST_P(Booking, ReinspectionCheckKeepsRecentCompleteTestsAndDropsOutdatedOnes) {
    // Only the axle count matters here: a three-axle model needs a third axle weight for its
    // earlier test to count as complete.
    runStatement("insert into vehiclemodel(\"Model\",\"AxleNumber\") values('M2',2)");
    runStatement("insert into vehiclemodel(\"Model\",\"AxleNumber\") values('M3',3)");
    struct Case {
        std::string plate;
        std::string model;
        std::string testDateTime; // SQL literal
        std::string axleWeight3;  // SQL literal
        bool usable;
        bool rowKept;
    };
    // Times are relative to the test clock. Less than seven days either side keeps the row and
    // makes it usable; seven days or no time at all drops it.
    const std::vector<Case> cases{
        {"RECENT", "M2", "'2026-03-07 10:26:53'", "null", true, true},    // 6 d 23 h
        {"WEEKOLD", "M2", "'2026-03-07 09:26:53'", "null", false, false}, // 7 d
        {"NOTIME", "M2", "null", "null", false, false},
        {"AHEAD", "M2", "'2026-03-17 09:26:53'", "null", true, true}, // either direction
        {"NOTHIRD", "M3", "'2026-03-14 08:00:00'", "null", false, true},
        {"THIRD", "M3", "'2026-03-14 08:00:00'", "700", true, true},
    };
    for (const Case& c : cases) {
        runStatement("insert into vehicledata(\"RegisterNumber\",\"Model\") values('" + c.plate +
                     "','" + c.model + "')");
        runStatement("insert into workdata(\"RegisterNumber\",\"TestDateTime\",\"RepeatTimes\","
                     "\"AxleWeight1\",\"AxleWeight2\",\"AxleWeight3\") values('" +
                     c.plate + "'," + c.testDateTime + ",5,910,820," + c.axleWeight3 + ")");
    }
    for (const Case& c : cases) {
        BookedTest earlier;
        // Found without regard to case.
        std::string typed = c.plate;
        // Lower-cases the second letter, so RECENT is looked up as rECENT.
        typed[1] = static_cast<char>(typed[1] - 'A' + 'a');
        EXPECT_EQ(checkReinspection(typed, earlier), c.usable) << c.plate;
        // Read after the check, so an outdated row the check deleted shows as not kept.
        const bool kept =
            !raw()
                 .query("select * from workdata where \"RegisterNumber\"='" + c.plate + "'", {}, 1)
                 .empty();
        EXPECT_EQ(kept, c.rowKept) << c.plate;
        if (c.rowKept) {
            // Axle loads are indexed from 1, so index 1 holds AxleWeight1.
            EXPECT_EQ(earlier.loads.axle[1], 910) << c.plate;
            EXPECT_EQ(earlier.loads.axle[2], 820) << c.plate;
            EXPECT_EQ(earlier.repeatTimes, 5) << c.plate;
        }
    }
    BookedTest none;
    EXPECT_FALSE(checkReinspection("NOSUCH", none));
    // An unknown plate is reported on the form's note label, not in a message box.
    EXPECT_EQ(bform->noteLabel.caption(), "no such vehicle");
    EXPECT_TRUE(services.messageBoxes.empty());
}

TEST_P(Booking, AReinspectionCountsOnAndItsHistoryRowCarriesTheItems) {
    controlSettings.behaviour.recordHistory = true;
    // The history row copies only the columns named in inspectionItems, so RepeatTimes, which is
    // not among them, stays null.
    inspectionItems = {};
    inspectionItems[0] = "AxleWeight1";
    inspectionItems[1] = "SideSlip1";
    inspectionItems[2] = "AxleWeight2";
    runStatement("insert into vehiclemodel(\"Model\",\"AxleNumber\",\"ParkLocation\") "
                 "values('M2',2,2)");
    runStatement("insert into vehicledata(\"RegisterNumber\",\"Owner\",\"Model\") "
                 "values('REPEAT1','Ann','M2')");
    runStatement("insert into workdata(\"RegisterNumber\",\"TestDateTime\",\"RepeatTimes\","
                 "\"AxleWeight1\",\"AxleWeight2\",\"SideSlip1\") "
                 "values('REPEAT1','2026-03-13 09:00:00',3,900,800,1.5)");
    MainForm->startButton.click();
    book->plateEdit.setText("REPEAT1");
    book->reinspectionRadio.click();
    book->sideSlipBox.setChecked(true);

    book->btnStart.click();

    EXPECT_TRUE(services.messageBoxes.empty());
    const DbRow work = row("select * from workdata");
    // RepeatTimes counts on from 3 to 4, and the test time becomes the booking time.
    EXPECT_EQ(work.at("RepeatTimes"), "4");
    EXPECT_EQ(work.at("TestDateTime")->substr(0, 19), bookedAtText);
    ASSERT_EQ(rowCount("wastebook"), 1u);
    const DbRow history = row("select * from wastebook");
    EXPECT_EQ(history.at("RegisterNumber"), "REPEAT1");
    EXPECT_EQ(history.at("TestDateTime")->substr(0, 19), bookedAtText);
    // The history row carries the earlier results of the item columns, read before the work row is
    // rewritten.
    EXPECT_EQ(history.at("AxleWeight1"), "900");
    EXPECT_EQ(std::stod(*history.at("SideSlip1")), 1.5);
    EXPECT_EQ(history.at("AxleWeight2"), "800");
    EXPECT_EQ(history.at("RepeatTimes"), std::nullopt) << "not an item";
    EXPECT_TRUE(MainForm->bookedTest.reinspection);
    EXPECT_EQ(MainForm->bookedTest.loads.axle[1], 900);
    // Only side slip was checked, so none of 6, 9, 11, 14 and 15, which the first inspection above
    // planned, appears.
    EXPECT_EQ(plannedPositions(), (std::vector<int>{0, 1, 32, 36}));
    EXPECT_TRUE(MainForm->bookingStatusLabel.visible());
}

TEST_P(Booking, AFirstInspectionGetsAHistoryRowForItsResults) {
    // With recordHistory on, a first inspection also writes one history row.
    controlSettings.behaviour.recordHistory = true;
    enterNewVehicle("NEW1", "Ann", "M1");
    book->btnStart.click();

    EXPECT_TRUE(services.messageBoxes.empty());
    ASSERT_EQ(rowCount("wastebook"), 1u);
    const DbRow history = row("select * from wastebook");
    EXPECT_EQ(history.at("RegisterNumber"), "NEW1");
    EXPECT_EQ(history.at("TestDateTime")->substr(0, 19), bookedAtText);
    EXPECT_EQ(MainForm->lineSession.position, startPos);
}

// Each booking is a test of its own: nothing of the vehicle before carries over.
TEST_P(Booking, AFirstInspectionStartsWithoutTheLoadsOfTheVehicleBefore) {
    // Stale loads and repeat count left from an earlier booking; a new first inspection must reset
    // them to the AxleLoads defaults and 1.
    MainForm->bookedTest.loads.axle = {0, 900, 800, 700, 0, 0, 0};
    MainForm->bookedTest.repeatTimes = 7;
    enterNewVehicle("NEW2", "Ann", "M1");
    book->btnStart.click();

    EXPECT_EQ(MainForm->bookedTest.plate, "NEW2");
    EXPECT_EQ(MainForm->bookedTest.loads.axle, (AxleLoads{}.axle));
    EXPECT_EQ(MainForm->bookedTest.repeatTimes, 1);
}

TEST_P(Booking, ADatabaseErrorEndsTheClickWithTheDriversMessageAndBuildsNoPlan) {
    struct Case {
        std::string name;
        std::function<void()> breakIt;
    };
    // One case removes a table the booking writes to, and the other breaks the connection itself.
    const std::vector<Case> cases{
        {"history table missing", [this] { raw().execute("drop table wastebook"); }},
        {"unreachable",
         [] {
             closeResultsDatabase();
             controlSettings.database.connection = "DSN=no_such_inspline_source";
         }},
    };
    controlSettings.behaviour.recordHistory = true;
    for (const Case& c : cases) {
        enterNewVehicle("BROKEN1", "Ann", "M1");
        // The plan is cleared so that any non-zero entry afterwards could only come from this
        // click.
        MainForm->bookedTest.plan.fill(0);
        c.breakIt();
        services.messageBoxes.clear();

        // guard turns the error raised in the click into one message box instead of ending the
        // test.
        app->guard([&] { book->btnStart.click(); });

        ASSERT_EQ(services.messageBoxes.size(), 1u) << c.name;
        EXPECT_FALSE(services.messageBoxes[0].text.empty()) << c.name;
        EXPECT_EQ(services.messageBoxes[0].style, platform::mb::ok | iconStop) << c.name;
        EXPECT_EQ(MainForm->lineSession.position, noTestPos) << c.name;
        EXPECT_EQ(MainForm->bookedTest.plan[noTestPos], 0) << c.name << ": no plan";
        EXPECT_TRUE(book->visible()) << c.name;
    }
}

// The board's port does not open at the start: its reader tries it every 2 s, and until it
// opens no booking is taken, before any row is touched.
TEST_P(Booking, WhileTheLineControllerIsAwayNoTestIsBookedAndNoRowTouched) {
    // The forms are reopened so they read the controller's port setting at creation.
    app.reset();
    PortFolder ports;
    // COM3 has no terminal behind it yet, so opening it reports the port as in use.
    services.memoryRegistry.writeString("Dorvex", "MEGA128_1", "COM3");
    openLineForms();
    ASSERT_EQ(services.messageBoxes.size(), 1u);
    EXPECT_EQ(services.messageBoxes[0].text, "Error opening COM3,already in use?");
    services.messageBoxes.clear();
    // Kept to show that a refused booking leaves the session where it was.
    const std::int32_t before = MainForm->lineSession.position;

    enterNewVehicle("AB 123", "owner", "model");
    book->btnStart.click();
    ASSERT_EQ(services.messageBoxes.size(), 1u);
    EXPECT_EQ(services.messageBoxes[0].caption, "ports");
    EXPECT_EQ(services.messageBoxes[0].text,
              "The line controller on COM3 is not connected: no test can start until it is back.");
    // The refusal comes before any write, so none of the four tables gains a row.
    for (const char* table : {"vehicledata", "vehiclemodel", "workdata", "wastebook"}) {
        EXPECT_EQ(rowCount(table), 0u) << table;
    }
    EXPECT_EQ(MainForm->lineSession.position, before);

    // Attaching the board lets the reader's retry open the port; eventually polls while pumping
    // synchronized calls until the device is open.
    PseudoTerminal board(ports, "com3");
    ASSERT_TRUE(eventually([&] {
        services.pumpSynchronized();
        return deviceOpen(controllerDevice);
    }));
    services.messageBoxes.clear();
    book->btnStart.click();
    EXPECT_TRUE(services.messageBoxes.empty());
    EXPECT_EQ(rowCount("workdata"), 1u);
    EXPECT_EQ(MainForm->lineSession.position, startPos);
    EXPECT_EQ(board.receive(2), "6S") << "the test starts at the zero query";
}

// Every test runs once on SQLite and once on PostgreSQL, and serverName labels each instance.
INSTANTIATE_TEST_SUITE_P(Servers, Booking, ::testing::Values(Server::SQLite, Server::PostgreSQL),
                         serverName);

} // namespace

} // namespace inspline
