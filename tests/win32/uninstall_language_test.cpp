/*
 * Checks how a language module, kvrlng.dll, and a language file, uninstall.lng, beside the utility
 * change its strings and dialogs. Each dialog is built twice from the same template. One copy uses
 * plainProc, which leaves the template as it is. The other uses behaviourProc, which runs
 * dialogBehaviour. The helpers then compare the two copies' texts, right-to-left layout and
 * geometry. A dialog entry with empty text gives a scale such as "120*110", meaning 120% width and
 * 110% height. The fixture's load() loads the module first, then the file. TearDown resets both
 * globals, and tests that loop over cases call it themselves between cases.
 */
#include "tests/win32/uninstall_dialog_helpers.h"
#include "tests/win32/uninstall_test_folder.h"
#include "uninstall/dialog_behaviour.h"
#include "uninstall/language_file.h"
#include "uninstall/load_string.h"
#include "uninstall/utility_state.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace uninstall {

namespace {

// The utility's dialogs as the templates make them.
INT_PTR CALLBACK plainProc(HWND, UINT message, WPARAM, LPARAM) {
    // TRUE only for WM_INITDIALOG, so the system sets the focus and nothing is changed.
    return message == WM_INITDIALOG;
}

// The same with the behaviour every dialog of the utility has.
INT_PTR CALLBACK behaviourProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // TestDialog passes the template name as the WM_INITDIALOG parameter. Other messages get an
    // empty name.
    const char* templateName =
        message == WM_INITDIALOG ? reinterpret_cast<const char*>(lParam) : "";
    dialogBehaviour(dialog, message, wParam, templateName, noHelpContext);
    return message == WM_INITDIALOG;
}

// Ends with 7, a result that can't be mistaken for IDOK or IDCANCEL.
INT_PTR CALLBACK endAtOnceProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG)
        EndDialog(dialog, 7);
    return message == WM_INITDIALOG;
}

bool rightToLeft(HWND window) {
    return (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
}

// The children come in z-order. Two dialogs from the same template therefore line up by index.
std::vector<HWND> childrenOf(HWND dialog) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

// Converts both corners from screen coordinates into the parent's client coordinates in one call.
RECT clientRectOf(HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The low two style bits give the combo box type: 1 is CBS_SIMPLE, 2 is a drop-down and 3 is a
// drop-down list. Only the simple type has no list to drop.
bool isDropDown(HWND child) {
    char className[32] = "";
    GetClassNameA(child, className, sizeof className);
    return lstrcmpiA(className, "COMBOBOX") == 0 &&
           (GetWindowLongA(child, GWL_STYLE) & 3) != CBS_SIMPLE;
}

// The rectangle is in screen coordinates. It stays all zero if the message gets no answer.
RECT droppedList(HWND combo) {
    RECT list{};
    SendMessageA(combo, CB_GETDROPPEDCONTROLRECT, 0, LPARAM(&list));
    return list;
}

// From the top of the combo box to the bottom of its dropped list.
int droppedExtent(HWND combo) {
    RECT r;
    GetWindowRect(combo, &r);
    return droppedList(combo).bottom - r.top;
}

// The scaled dialog against the template's: the client area and every control's place and
// size grow by x and y percent. The frame arithmetic may leave a pixel or two either way.
void expectScaled(HWND plain, HWND scaled, int x, int y) {
    // For example, a plain client 203 pixels wide at x = 120 expects 203 * 120 / 100 = 243, with
    // integer division, and accepts 241 to 245.
    constexpr int slack = 2;
    RECT plainClient;
    RECT scaledClient;
    GetClientRect(plain, &plainClient);
    GetClientRect(scaled, &scaledClient);
    EXPECT_NEAR(scaledClient.right, plainClient.right * x / 100, slack);
    EXPECT_NEAR(scaledClient.bottom, plainClient.bottom * y / 100, slack);

    const std::vector<HWND> plainChildren = childrenOf(plain);
    const std::vector<HWND> scaledChildren = childrenOf(scaled);
    // Both dialogs come from one template, so a differing count means a control was added or lost.
    ASSERT_EQ(plainChildren.size(), scaledChildren.size());
    for (std::size_t i = 0; i < plainChildren.size(); ++i) {
        const RECT p = clientRectOf(plainChildren[i]);
        const RECT s = clientRectOf(scaledChildren[i]);
        const int id = GetDlgCtrlID(plainChildren[i]);
        EXPECT_NEAR(s.left, p.left * x / 100, slack) << "control " << id;
        EXPECT_NEAR(s.top, p.top * y / 100, slack) << "control " << id;
        EXPECT_NEAR(s.right - s.left, (p.right - p.left) * x / 100, slack) << "control " << id;
        if (isDropDown(plainChildren[i])) {
            // The height given to a drop-down combo box takes its list in.
            const RECT list = droppedList(plainChildren[i]);
            // The field and the list are each scaled on their own. For example, a field 20 tall
            // and a list 100 tall at y = 110 give 21 * 110 / 100 + 101 * 110 / 100 = 23 + 111 =
            // 134.
            const int wanted =
                (p.bottom - p.top + 1) * y / 100 + (list.bottom - list.top + 1) * y / 100;
            // Wine keeps the field's own height and makes the rest the list.
            EXPECT_NEAR(droppedExtent(scaledChildren[i]), wanted - (s.bottom - s.top), slack)
                << "control " << id;
        } else {
            // Other controls just scale their height.
            EXPECT_NEAR(s.bottom - s.top, (p.bottom - p.top) * y / 100, slack) << "control " << id;
        }
    }
}

// Here there is no slack: an unscaled dialog must match the template pixel for pixel, and so must
// each drop-down's list.
void expectUnscaled(HWND plain, HWND translated) {
    RECT plainClient;
    RECT translatedClient;
    GetClientRect(plain, &plainClient);
    GetClientRect(translated, &translatedClient);
    EXPECT_TRUE(EqualRect(&plainClient, &translatedClient));
    const std::vector<HWND> plainChildren = childrenOf(plain);
    const std::vector<HWND> translatedChildren = childrenOf(translated);
    ASSERT_EQ(plainChildren.size(), translatedChildren.size());
    for (std::size_t i = 0; i < plainChildren.size(); ++i) {
        const RECT p = clientRectOf(plainChildren[i]);
        const RECT t = clientRectOf(translatedChildren[i]);
        EXPECT_TRUE(EqualRect(&p, &t)) << "control " << GetDlgCtrlID(plainChildren[i]);
        if (isDropDown(plainChildren[i])) {
            EXPECT_EQ(droppedExtent(translatedChildren[i]), droppedExtent(plainChildren[i]));
        }
    }
}

class UninstallLanguage : public ::testing::Test {
protected:
    // Loaded once for the whole suite and never freed, so the rich edit window classes stay
    // registered for every dialog below.
    static void SetUpTestSuite() { LoadLibraryA("riched32.dll"); }

    // Tests that loop over cases call this between cases as well.
    void TearDown() override {
        extResource.unload();
        languageResources = LanguageResources();
    }

    // Both look beside folder.utility().
    void load() {
        extResource.load(GetModuleHandleA(nullptr), folder.utility());
        loadLanguageFile(L"uninstall.lng", folder.utility());
    }

    // Places the test language module under the name load() looks for.
    void installModule() { folder.copyFromBuild(UNINSTALL_TEST_KVRLNG, L"kvrlng.dll"); }

    TestFolder folder;
};

// With neither a module nor a file, resources come from the test executable and every dialog
// equals its template.
TEST_F(UninstallLanguage, WithoutModuleAndFileEnglishUnscaledLeftToRight) {
    load();
    EXPECT_FALSE(extResource.loaded());
    EXPECT_EQ(resourceModule, GetModuleHandleA(nullptr));
    EXPECT_FALSE(languageResources.loaded());
    EXPECT_STREQ(loadString(5105), "Uninstall completed");
    EXPECT_STREQ(loadString(5106), "You should delete %s manually");

    for (const char* name : {"SETUPDLG", "DONEDLG", "CONTEXTITEMS", "COMBODLG"}) {
        const TestDialog plain(resourceModule, name, plainProc);
        const TestDialog dialog(resourceModule, name, behaviourProc);
        ASSERT_TRUE(plain.hwnd() && dialog.hwnd()) << name;
        EXPECT_EQ(textOf(dialog.hwnd()), textOf(plain.hwnd())) << name;
        EXPECT_FALSE(rightToLeft(dialog.hwnd())) << name;
        expectUnscaled(plain.hwnd(), dialog.hwnd());
    }
    const TestDialog setup(resourceModule, "SETUPDLG", behaviourProc);
    // A fresh dialog with behaviourProc still shows the template's English texts.
    EXPECT_EQ(textOf(setup.hwnd()), "Kivora Setup");
    EXPECT_EQ(textOf(setup.item(5121)), "Select &all");
}

TEST_F(UninstallLanguage, LanguageFileTranslatesAndScales) {
    // "120*110" scales SETUPDLG and COMBODLG. "100*100" and the single number "150" leave DONEDLG
    // and CONTEXTITEMS unscaled, as the checks below expect. The string entry's \" and \n escapes
    // come back as a quote and a newline.
    folder.write(L"uninstall.lng",
                 languageFileHead + entry(TextKind::dialog, "SETUPDLG", "", "120*110") +
                     entry(TextKind::dialog, "SETUPDLG", "Kivora Setup", "Kivora Einrichtung") +
                     entry(TextKind::dialog, "SETUPDLG", "Select &all", "&Alle waehlen") +
                     entry(TextKind::dialog, "COMBODLG", "", "120*110") +
                     entry(TextKind::dialog, "DONEDLG", "", "100*100") +
                     entry(TextKind::dialog, "DONEDLG", "Done", "Fertig") +
                     entry(TextKind::dialog, "CONTEXTITEMS", "", "150") +
                     entry(TextKind::string, nullptr, "Uninstall completed",
                           "Deinstallation \\\"beendet\\\"\\n") +
                     "; the end\r\n");
    load();
    ASSERT_TRUE(languageResources.loaded());
    EXPECT_STREQ(loadString(5105), "Deinstallation \"beendet\"\n");
    // A string the file lacks falls back to the English table.
    EXPECT_STREQ(loadString(5104), "Uninstall Kivora");

    {
        const TestDialog plain(resourceModule, "SETUPDLG", plainProc);
        const TestDialog setup(resourceModule, "SETUPDLG", behaviourProc);
        EXPECT_EQ(textOf(setup.hwnd()), "Kivora Einrichtung");
        EXPECT_EQ(textOf(setup.item(5121)), "&Alle waehlen");
        // A control the file does not name keeps its template text.
        EXPECT_EQ(textOf(setup.item(5123)), "&Context menu items...");
        EXPECT_FALSE(rightToLeft(setup.hwnd()));
        expectScaled(plain.hwnd(), setup.hwnd(), 120, 110);
    }
    {
        const TestDialog plain(resourceModule, "COMBODLG", plainProc);
        const TestDialog combos(resourceModule, "COMBODLG", behaviourProc);
        expectScaled(plain.hwnd(), combos.hwnd(), 120, 110);
    }
    for (const char* name : {"DONEDLG", "CONTEXTITEMS"}) {
        const TestDialog plain(resourceModule, name, plainProc);
        const TestDialog dialog(resourceModule, name, behaviourProc);
        expectUnscaled(plain.hwnd(), dialog.hwnd());
    }
    const TestDialog done(resourceModule, "DONEDLG", behaviourProc);
    EXPECT_EQ(textOf(done.item(IDOK)), "Fertig");
}

TEST_F(UninstallLanguage, WritingDirectionEntry) {
    struct Case {
        const char* translation;
        bool rightToLeft;
    };
    // Only the exact text "RTL" turns the layout right to left; "rtl" does not.
    for (const Case c : {Case{"RTL", true}, Case{"LTR", false}, Case{"rtl", false}}) {
        folder.write(L"uninstall.lng",
                     languageFileHead + entry(TextKind::dialog, "LTR", "LTR", c.translation));
        load();
        const TestDialog done(resourceModule, "DONEDLG", behaviourProc);
        EXPECT_EQ(rightToLeft(done.hwnd()), c.rightToLeft) << c.translation;
        // Each case rewrites the file and loads again, so the previous case's resources are
        // dropped first.
        TearDown();
    }
}

// The module is mapped for its resources only: its DllMain, which would leave a file beside
// it, never runs, and its dialogs, strings and icon serve all the same.
TEST_F(UninstallLanguage, ModuleGivesItsTextsAndRightToLeftRunningNoCode) {
    // The module alone, without a language file.
    installModule();
    load();
    ASSERT_TRUE(extResource.loaded());
    EXPECT_NE(resourceModule, GetModuleHandleA(nullptr));
    EXPECT_EQ(GetFileAttributesA((folder.path() + "dllmain.ran").c_str()), INVALID_FILE_ATTRIBUTES)
        << "the module's code ran";
    EXPECT_TRUE(languageResources.rightToLeft());
    EXPECT_STREQ(loadString(5105), "Deinstallation beendet");
    // A string the module lacks comes from the executable's table.
    EXPECT_STREQ(loadString(5102), "Kivora help") << "a string the module lacks";
    EXPECT_TRUE(LoadIconA(resourceModule, "KVRICON"));

    const TestDialog done(resourceModule, "DONEDLG", behaviourProc);
    ASSERT_TRUE(done.hwnd());
    EXPECT_EQ(textOf(done.hwnd()), "Kivora Einrichtung");
    EXPECT_EQ(textOf(done.item(IDOK)), "Fertig");
    EXPECT_TRUE(rightToLeft(done.hwnd()));
    // The modal dialog must also come from the module and return endAtOnceProc's 7.
    EXPECT_EQ(DialogBoxParamA(resourceModule, "DONEDLG", nullptr, endAtOnceProc, 0), 7)
        << "a modal dialog from the module";

    // After the unload, the executable serves the resources and strings again.
    extResource.unload();
    EXPECT_EQ(resourceModule, GetModuleHandleA(nullptr));
    EXPECT_STREQ(loadString(5105), "Uninstall completed");
}

TEST_F(UninstallLanguage, LanguageFileOverModuleLooksUpEnglishStrings) {
    installModule();
    // String entries are keyed by the English text, not by the module's text. Dialog entries are
    // keyed by the module's dialog text, so the "wrong" entries must not apply.
    folder.write(L"uninstall.lng",
                 languageFileHead +
                     entry(TextKind::string, nullptr, "Uninstall completed", "Abgeschlossen") +
                     entry(TextKind::string, nullptr, "Deinstallation beendet", "wrong") +
                     entry(TextKind::dialog, "DONEDLG", "Kivora Einrichtung", "Aus der Datei") +
                     entry(TextKind::dialog, "DONEDLG", "Kivora Setup", "wrong"));
    load();
    ASSERT_TRUE(extResource.loaded());
    EXPECT_STREQ(loadString(5105), "Abgeschlossen");
    EXPECT_STREQ(loadString(5104), "Uninstall Kivora")
        << "strings come from the own table while a language file is loaded";

    const TestDialog done(resourceModule, "DONEDLG", behaviourProc);
    EXPECT_EQ(textOf(done.hwnd()), "Aus der Datei");
}

// A folder whose name the ANSI code page lacks ("Kivorā"): its own module and file are read,
// never those of the folder a best fit would name ("Kivora").
TEST_F(UninstallLanguage, ModuleAndFileComeFromTheFolderItselfNotItsBestFit) {
    // The decoy folder has both a module and a file. The real folder has only a file at first.
    const std::wstring real = L"Kivor\x0101\\";
    const std::wstring decoy = L"Kivora\\";
    folder.makeFolder(real);
    folder.makeFolder(decoy);
    folder.copyFromBuild(UNINSTALL_TEST_KVRLNG, decoy + L"kvrlng.dll");
    folder.write(decoy + L"uninstall.lng",
                 languageFileHead + entry(TextKind::string, nullptr, "Uninstall completed",
                                          "from the other folder"));
    folder.write(real + L"uninstall.lng",
                 languageFileHead + entry(TextKind::string, nullptr, "Uninstall completed",
                                          "from its own folder"));
    const std::wstring utility = folder.widePath() + real + L"uninstall.exe";
    extResource.load(GetModuleHandleA(nullptr), utility);
    loadLanguageFile(L"uninstall.lng", utility);
    // The module in the decoy folder must not be loaded.
    EXPECT_FALSE(extResource.loaded()) << "the other folder's module";
    EXPECT_STREQ(loadString(5105), "from its own folder");
    // Resets the globals, then gives the real folder its own module.
    TearDown();

    folder.copyFromBuild(UNINSTALL_TEST_KVRLNG, real + L"kvrlng.dll");
    extResource.load(GetModuleHandleA(nullptr), utility);
    EXPECT_TRUE(extResource.loaded());
    EXPECT_STREQ(loadString(5105), "Deinstallation beendet");
}

} // namespace

} // namespace uninstall
