/*
 * Tests the uninstaller's closing dialog, DONEDLG, against a fresh TestFolder. The fixture makes
 * that folder the current directory, loads external resources for the folder's utility and creates
 * the program resources, then undoes these steps in reverse in TearDown. Each test builds the
 * dialog with TestDialog, simulates button clicks as WM_COMMAND messages, and checks either the
 * dialog's texts and icon or whether the fake archiver left archiver-started.txt in the directory
 * it was started from. The tests expect the Run button to start Kivora.exe from the current
 * directory.
 */
#include "tests/win32/uninstall_dialog_helpers.h"
#include "tests/win32/uninstall_test_folder.h"
#include "uninstall/done_dialog.h"
#include "uninstall/language_file.h"
#include "uninstall/utility_state.h"

#include <gtest/gtest.h>

#include <cstring>

namespace uninstall {

namespace {

// Every test gets its own TestFolder, and the process runs inside that folder.
class UninstallDoneDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved so that TearDown can return the process to the directory it had before the test.
        GetCurrentDirectoryA(MAX_PATH, previousFolder_);
        ASSERT_TRUE(SetCurrentDirectoryA(folder.path().c_str()));
        extResource.load(GetModuleHandleA(nullptr), folder.utility());
        createProgramResources();
    }

    void TearDown() override {
        // silentMode is global, so SilentModeClosesItAtOnce would otherwise close every later
        // dialog at once.
        silentMode = false;
        releaseProgramResources();
        extResource.unload();
        // Drops any translations loaded from this test's language file so the next test starts
        // untranslated.
        languageResources = LanguageResources();
        SetCurrentDirectoryA(previousFolder_);
    }

    // folder.path() ends with a backslash, as path() + "archiver-started.txt" shows; for example
    // "C:\t\x\" becomes "C:\t\x".
    std::string folderWithoutBackslash() const {
        return folder.path().substr(0, folder.path().size() - 1);
    }

    TestFolder folder;

private:
    char previousFolder_[MAX_PATH] = "";
};

TEST_F(UninstallDoneDialog, ShowsFolderIconAndBoldThanks) {
    // The folder is set after the translation, so an entry for it changes nothing.
    folder.write(L"uninstall.lng",
                 languageFileHead + entry(TextKind::dialog, "DONEDLG",
                                          folderWithoutBackslash().c_str(), "translated"));
    // The folder name is the key of the entry, and the dialog must still show the untranslated
    // folder.
    loadLanguageFile(L"uninstall.lng", folder.utility());

    const TestDialog done(resourceModule, "DONEDLG", doneDialogProc);
    ASSERT_TRUE(done.hwnd());
    EXPECT_EQ(textOf(done.item(doneFolderText)), folderWithoutBackslash());
    EXPECT_EQ(textOf(done.item(doneThanksText)), "Thank you for using Kivora !");
    ASSERT_NE(programIcon, nullptr);
    EXPECT_EQ(HICON(SendMessageA(done.hwnd(), WM_GETICON, ICON_BIG, 0)), programIcon);

    // The thanks text must use the shared boldFont. Weight 700 is FW_BOLD, and a negative lfHeight
    // gives the character height of 12 pixels.
    const HFONT font = HFONT(SendMessageA(done.item(doneThanksText), WM_GETFONT, 0, 0));
    ASSERT_EQ(font, boldFont);
    LOGFONTA described{};
    ASSERT_TRUE(GetObjectA(font, sizeof described, &described));
    EXPECT_EQ(described.lfWeight, 700);
    EXPECT_EQ(described.lfHeight, -12);
    EXPECT_EQ(described.lfCharSet, ANSI_CHARSET);
    EXPECT_STREQ(described.lfFaceName, "MS Sans Serif");
}

TEST_F(UninstallDoneDialog, RunButtonStartsTheArchiverOfTheFolder) {
    folder.copyFromBuild(UNINSTALL_TEST_ARCHIVER, L"Kivora.exe");
    const TestDialog done(resourceModule, "DONEDLG", doneDialogProc);
    SendMessageA(done.hwnd(), WM_COMMAND, MAKEWPARAM(doneRunButton, BN_CLICKED),
                 LPARAM(done.item(doneRunButton)));
    const std::string marker = folder.path() + "archiver-started.txt";
    // Polls for up to 200 × 100 ms, which is 20 seconds, because the archiver starts
    // asynchronously.
    for (int i = 0; i < 200 && GetFileAttributesA(marker.c_str()) == INVALID_FILE_ATTRIBUTES; ++i)
        Sleep(100);
    EXPECT_NE(GetFileAttributesA(marker.c_str()), INVALID_FILE_ATTRIBUTES);
    // The archiver may still hold its file open for a moment.
    for (int i = 0; i < 50 && !DeleteFileA(marker.c_str()); ++i)
        Sleep(100);
}

// From a folder whose name the ANSI code page lacks ("Kivorā"), the archiver of the folder a
// best fit would name ("Kivora") is never started.
TEST_F(UninstallDoneDialog, RunButtonStartsNoArchiverOfTheBestFitFolder) {
    // The name has the code point U+0101, which the test uses as the real folder.
    const std::wstring real = folder.widePath() + L"Kivor\x0101";
    folder.makeFolder(L"Kivor\x0101");
    folder.makeFolder(L"Kivora");
    folder.copyFromBuild(UNINSTALL_TEST_ARCHIVER, L"Kivora\\Kivora.exe");
    // The Run button looks in the current directory, so the process moves into the real folder.
    // The decoy folder is the only one that holds an archiver at first.
    ASSERT_TRUE(SetCurrentDirectoryW(real.c_str()));
    const std::wstring marker = real + L"\\archiver-started.txt";
    const TestDialog done(resourceModule, "DONEDLG", doneDialogProc);
    // Clicks Run, then waits up to 3 seconds for the marker in the real folder.
    const auto run = [&] {
        SendMessageA(done.hwnd(), WM_COMMAND, MAKEWPARAM(doneRunButton, BN_CLICKED),
                     LPARAM(done.item(doneRunButton)));
        for (int i = 0; i < 30 && GetFileAttributesW(marker.c_str()) == INVALID_FILE_ATTRIBUTES;
             ++i)
            Sleep(100);
        return GetFileAttributesW(marker.c_str()) != INVALID_FILE_ATTRIBUTES;
    };
    EXPECT_FALSE(run()) << "the other folder's archiver started";
    // Once the real folder has its own archiver, the same click must start it.
    folder.copyFromBuild(UNINSTALL_TEST_ARCHIVER, L"Kivor\x0101\\Kivora.exe");
    EXPECT_TRUE(run());
    for (int i = 0; i < 50 && !DeleteFileW(marker.c_str()); ++i)
        Sleep(100);
    // Returns to the test folder, where SetUp left the process.
    SetCurrentDirectoryA(folder.path().c_str());
}

// The shell would start a program named by a translation of the home page.
TEST_F(UninstallDoneDialog, HomePageButtonOpensOnlyWebAddresses) {
    // The translation maps the home page address to the name of a program that really exists in
    // the current directory.
    folder.copyFromBuild(UNINSTALL_TEST_ARCHIVER, L"Kivora.exe");
    folder.write(L"uninstall.lng",
                 languageFileHead +
                     entry(TextKind::string, nullptr, "https://kivora.example.org/", "Kivora.exe"));
    loadLanguageFile(L"uninstall.lng", folder.utility());
    const TestDialog done(resourceModule, "DONEDLG", doneDialogProc);
    SendMessageA(done.hwnd(), WM_COMMAND, MAKEWPARAM(doneHomePageButton, BN_CLICKED),
                 LPARAM(done.item(doneHomePageButton)));
    // A fixed wait, since the absence of the marker gives nothing to poll for.
    Sleep(3000);
    EXPECT_EQ(GetFileAttributesA((folder.path() + "archiver-started.txt").c_str()),
              INVALID_FILE_ATTRIBUTES);
}

// If silent mode did not end the modal dialog itself with IDOK, DialogBoxParamA would wait for
// user input and the test would hang.
TEST_F(UninstallDoneDialog, SilentModeClosesItAtOnce) {
    silentMode = true;
    EXPECT_EQ(DialogBoxParamA(resourceModule, "DONEDLG", nullptr, doneDialogProc, 0), IDOK);
}

} // namespace

} // namespace uninstall
