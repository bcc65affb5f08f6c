/*
 * Tests the booking form headless: the item lists it reads when created, how paint and activation
 * apply captions, character sets and the tiled background picture, and how the axle count drives
 * the rows of per-axle check boxes. The fixture moves into its own TempDir and installs the
 * headless services before any window exists, and the destructor undoes this in reverse order.
 * start must come after a test writes the list files, because createLineForms reads them while
 * building the windows, and book then points at the form it created.
 */
#include "bmp_file.h"
#include "booking/book_form.h"
#include "config/captions.h"
#include "config/control_settings.h"
#include "core/line_forms.h"
#include "platform/application.h"
#include "platform/headless/headless_canvas.h"
#include "platform/headless/headless_services.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace inspline {

using namespace platform;

namespace {

// The line's windows, headless, in a folder of the test's own as the current directory.
class BookForm : public ::testing::Test {
protected:
    // previous_ is set in the initializer, before the body changes directory, so the destructor
    // can return to it.
    BookForm() : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir_.path());
        installServices(&services);
    }
    ~BookForm() override {
        // Reverse of construction: the application goes while the services are still installed,
        // then the services, then the directory is restored.
        app.reset();
        installServices(nullptr);
        std::filesystem::current_path(previous_);
    }

    void start() {
        app = std::make_unique<Application>("inspline");
        createLineForms(*app);
        book = bookForm;
    }

    static void writeFile(const std::string& name, const std::string& text) {
        // Binary mode keeps line endings exactly as written, so a test can mix CRLF and LF.
        std::ofstream(name, std::ios::binary) << text;
    }

    HeadlessServices services;
    std::unique_ptr<Application> app;
    TbookForm* book = nullptr;

private:
    TempDir dir_;
    std::filesystem::path previous_;
};

TEST_F(BookForm, ItemListsLoadAtCreationAndAMissingOneIsReportedOnce) {
    // Mixed CRLF and LF endings must both split into items with no stray carriage return. The
    // owner list is never written, so loading it fails.
    writeFile(modelListFile, "M1\r\nM2\nM3\r\n");
    start();
    EXPECT_EQ(book->VehiModel.items(), (std::vector<std::string>{"M1", "M2", "M3"}));
    EXPECT_TRUE(book->Chezhu.items().empty());
    // The missing owner list gives exactly one message box naming the file, with the application
    // name as caption.
    ASSERT_EQ(services.messageBoxes.size(), 1u);
    EXPECT_NE(services.messageBoxes[0].text.find(ownerListFile), std::string::npos);
    EXPECT_EQ(services.messageBoxes[0].caption, "inspline");
}

TEST_F(BookForm, PaintTilesItsPictureAndAppliesCaptionsAndCharacterSets) {
    writeFile(modelListFile, "");
    writeFile(ownerListFile, "");
    start();
    HeadlessCanvas canvas;
    // These globals change after start, and paint and activation still pick them up, so they are
    // read then and not at creation.
    captions.form_caption = "booking";
    captions.label_axlecount = "";
    controlSettings.charsets.text = charsets::gb2312;
    controlSettings.charsets.input = charsets::ansi;

    book->paint(canvas);
    book->activated();

    // No background file exists yet, so paint fills nothing.
    EXPECT_TRUE(canvas.fills.empty()) << "no picture, plain background";
    EXPECT_TRUE(services.messageBoxes.empty());
    EXPECT_EQ(book->caption(), "booking");
    EXPECT_EQ(book->btnStart.caption(), "GO");
    EXPECT_EQ(book->axleCountLabel.caption(), "") << "an empty key gives an empty caption";
    EXPECT_EQ(book->suspensionBox.caption(), "suspension");
    EXPECT_EQ(book->parkAxleGroup.caption(), "Park Setup");
    // Labels, groups and check boxes take the text character set; the plate edit and the two item
    // lists take the input one.
    for (const Control* c : std::initializer_list<const Control*>{
             &book->firstcheck, &book->reinspectionRadio, &book->plateLabel, &book->itemsGroup,
             &book->sideSlipAxleGroup, &book->parkAxle5Box, &book->sideSlipAxle5Box}) {
        EXPECT_EQ(c->font().charset, charsets::gb2312) << c->name();
    }
    for (const Control* c :
         std::initializer_list<const Control*>{&book->plateEdit, &book->VehiModel, &book->Chezhu}) {
        EXPECT_EQ(c->font().charset, charsets::ansi) << c->name();
    }

    // A 1 by 1 red picture named background22.bmp in the current directory. After this, paint
    // records a single fill over the whole client area.
    bmp_file::write("background22.bmp", bmp_file::build(1, 1, 24, {{0, 0, 255, 0}}));
    book->paint(canvas);
    ASSERT_EQ(canvas.fills.size(), 1u);
    EXPECT_EQ(canvas.fills[0].area, (Bounds{0, 0, book->clientWidth(), book->clientHeight()}));
}

TEST_F(BookForm, AxleCountShowsTheBoxesOfItsAxlesAndClearsTheOthers) {
    writeFile(modelListFile, "");
    writeFile(ownerListFile, "");
    start();
    // One row each for service brake, park and side slip boxes, five per row, one box per axle.
    const std::vector<const std::array<CheckBox*, 5>*> rows{
        &book->serviceBrakeBoxes, &book->parkAxleBoxes, &book->sideSlipAxleBoxes};
    for (const auto* boxes : rows) {
        for (CheckBox* c : *boxes) {
            c->setChecked(true);
        }
    }
    // The shown count traces 5, 3, 3, 3, 3, 1. The entries 0, 6 and x are outside 1 to 5 and leave
    // the three axles of the count before them.
    for (const std::string count : {"5", "3", "0", "6", "x", "1"}) {
        book->axleCountEdit.setText(count);
        const int shown = count == "5" ? 5 : count == "1" ? 1 : 3;
        for (const auto* boxes : rows) {
            for (std::size_t i = 0; i < boxes->size(); ++i) {
                const bool in = static_cast<int>(i) < shown;
                EXPECT_EQ((*boxes)[i]->visible(), in) << count << " " << (*boxes)[i]->name();
                if (!in) {
                    // Hiding a box also clears its check, while boxes still shown keep theirs, as
                    // serviceBrake1Box shows below.
                    EXPECT_FALSE((*boxes)[i]->checked()) << count << " " << (*boxes)[i]->name();
                }
            }
        }
    }
    EXPECT_TRUE(book->serviceBrake1Box.checked());

    // First inspection checks the default items, but only on the axles that a count of 1 leaves
    // shown.
    book->firstcheck.click();
    for (CheckBox* c : {&book->sideSlipBox, &book->sideSlipAxle1Box, &book->headlampsBox,
                        &book->parkBrakeBox, &book->emissionsBox, &book->serviceBrake1Box}) {
        EXPECT_TRUE(c->checked()) << c->name();
    }
    EXPECT_FALSE(book->serviceBrake2Box.checked()) << "hidden beyond the axle count";
}

} // namespace

} // namespace inspline
