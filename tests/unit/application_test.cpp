/*
 * Checks how Application reports errors and owns forms against HeadlessServices, which records
 * message boxes and quit requests instead of drawing. guard runs a handler and turns a thrown
 * Exception into a stop box captioned with the program name, adding a full stop depending on the
 * last character; any other throw gives an empty text. createForm fills the given pointer and
 * makes the first form the main form, and destruction goes last-first, nulling each pointer.
 * runProgram returns 0 even when creation throws, and closing the main form terminates the program
 * while closing another form does not.
 */
#include "platform/application.h"
#include "platform/headless/headless_services.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace platform;

namespace {

class ApplicationTest : public ::testing::Test {
protected:
    ApplicationTest() { installServices(&services); }
    // Uninstalled after each test, so no later code reaches this fixture's services once they are
    // destroyed.
    ~ApplicationTest() override { installServices(nullptr); }
    HeadlessServices services;
};

struct FirstForm : Form {
    FirstForm() : Form("first", "TFirst") {}
};
struct SecondForm : Form {
    SecondForm() : Form("second", "TSecond") {}
    // The check reads FirstForm's pointer, so the flag is true only if the first form was not yet
    // destroyed, which shows the reverse order.
    ~SecondForm() override { firstWasAlive = first != nullptr; }
    // These are static, so the pointer and the flag outlive the forms and the test can read them
    // after destruction.
    static inline FirstForm* first = nullptr;
    static inline bool firstWasAlive = false;
};

TEST_F(ApplicationTest, FrameworkErrorsGetAFullStopUnlessTheyEndInOne) {
    struct Case {
        std::string message;
        std::string shown;
    };
    // A full stop is added only when the last character sorts above '.'. "Value:" becomes
    // "Value:." because ':' (0x3A) is above '.' (0x2E), while '!' and ')' are below it and stay as
    // they are.
    const Case cases[] = {
        {"Cannot open file", "Cannot open file."},
        {"Done.", "Done."},
        {"Stop!", "Stop!"},                        // '!' sorts below '.'
        {"(see log)", "(see log)"},                // so does ')'
        {"Value:", "Value:."},                     // ':' sorts above '.'
        {"\xB4\xED\xCE\xF3", "\xB4\xED\xCE\xF3."}, // ends in a two-byte character
        {"", ""},
    };
    Application app("inspline");
    for (const Case& c : cases) {
        // Each throw is caught inside guard, so the loop continues and yields one box per case.
        app.guard([&] { throw Exception(c.message); });
    }
    ASSERT_EQ(services.messageBoxes.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(services.messageBoxes[i].text, cases[i].shown) << cases[i].message;
        EXPECT_EQ(services.messageBoxes[i].caption, "inspline");
        EXPECT_EQ(services.messageBoxes[i].style, mb::ok | mb::iconStop);
    }
}

TEST_F(ApplicationTest, OtherErrorsAreShownWithAnEmptyMessage) {
    Application app("inspline");
    app.guard([] { throw std::runtime_error("not of the family"); });
    app.guard([] { throw 42; });
    ASSERT_EQ(services.messageBoxes.size(), 2u);
    EXPECT_EQ(services.messageBoxes[0].text, "");
    EXPECT_EQ(services.messageBoxes[1].text, "");
}

TEST_F(ApplicationTest, AHandlerThatSucceedsShowsNothing) {
    Application app("inspline");
    bool ran = false;
    app.guard([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(services.messageBoxes.empty());
}

TEST_F(ApplicationTest, ProgramEntryReturnsZeroEvenWhenCreationFails) {
    // The form created before the throw is still destroyed, which nulls SecondForm::first and
    // clears application().
    const int result = runProgram("inspline", [](Application& app) {
        app.createForm(SecondForm::first);
        throw std::logic_error("broken");
    });
    EXPECT_EQ(result, 0);
    ASSERT_EQ(services.messageBoxes.size(), 1u);
    EXPECT_EQ(services.messageBoxes[0].text, "");
    EXPECT_EQ(SecondForm::first, nullptr) << "the forms are destroyed at the end";
    EXPECT_EQ(application(), nullptr);
}

TEST_F(ApplicationTest, FormsAreCreatedInOrderAndDestroyedLastFirst) {
    SecondForm* second = nullptr;
    // Reset here, because the static keeps its value from earlier tests.
    SecondForm::firstWasAlive = false;
    {
        Application app("inspline");
        FirstForm& first = app.createForm(SecondForm::first);
        app.createForm(second);
        EXPECT_EQ(SecondForm::first, &first);
        EXPECT_EQ(app.mainForm(), &first);
        EXPECT_EQ(app.forms().size(), 2u);
    }
    EXPECT_TRUE(SecondForm::firstWasAlive);
    EXPECT_EQ(SecondForm::first, nullptr);
    EXPECT_EQ(second, nullptr);
}

TEST_F(ApplicationTest, ClosingTheMainFormEndsTheProgramButClosingAnotherDoesNot) {
    Application app("inspline");
    FirstForm* first = nullptr;
    SecondForm* second = nullptr;
    app.createForm(first);
    app.createForm(second);
    // run shows the main form.
    app.run();
    EXPECT_TRUE(first->visible());

    second->show();
    // Closing a form that is not the main one only hides it.
    second->close();
    EXPECT_FALSE(second->visible());
    EXPECT_FALSE(app.terminated());

    first->close();
    EXPECT_TRUE(app.terminated());
    EXPECT_TRUE(services.quitRequested());
    EXPECT_FALSE(first->visible());
}

} // namespace
