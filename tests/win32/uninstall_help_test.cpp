/*
 * Checks which help requests the utility's dialogs send. HelpViewer registers a window of class
 * MS_WINHELP, and viewerProc records each WM_COPYDATA it receives into the global requests vector.
 * The tests press the Help button and send WM_HELP, as F1 would, then compare the recorded
 * command, context number and help file. The viewer must exist before the dialogs ask for help,
 * and requests is cleared before each check.
 */
#include "tests/win32/uninstall_dialog_helpers.h"
#include "uninstall/dialog_behaviour.h"
#include "uninstall/done_dialog.h"
#include "uninstall/utility_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace uninstall {

namespace {

// What the help viewer was asked for.
struct HelpRequest {
    // A HELP_* command, such as HELP_CONTEXT or HELP_FINDER.
    WORD command;
    // For HELP_CONTEXT, this is the context number the dialog asked for.
    LONG data;
    // The help file name, or empty when the request names none.
    std::string file;
};

// Global because viewerProc has no other way to reach the test.
std::vector<HelpRequest> requests;

// The request that WinHelp hands to the viewer's window.
struct WinHelpData {
    // The fields are in the order viewerProc reads them. Both offsets count from the start of the
    // block.
    WORD size;
    WORD command;
    LONG data;
    LONG reserved;
    // Zero means the request carries no file name.
    WORD ofsFilename;
    WORD ofsData;
};

LRESULT CALLBACK viewerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_COPYDATA)
        return DefWindowProcA(window, message, wParam, lParam);
    const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    const auto* help = static_cast<const WinHelpData*>(copy->lpData);
    const char* bytes = static_cast<const char*>(copy->lpData);
    // The file name is a zero-terminated string at ofsFilename within the same copied block.
    requests.push_back(
        {help->command, help->data, help->ofsFilename ? bytes + help->ofsFilename : ""});
    // Returning TRUE reports the message as handled to the sender.
    return TRUE;
}

// Stands in for the help viewer: WinHelp gives its requests to the window of this class.
class HelpViewer {
public:
    HelpViewer() {
        WNDCLASSA viewerClass{};
        viewerClass.lpfnWndProc = viewerProc;
        viewerClass.hInstance = GetModuleHandleA(nullptr);
        viewerClass.lpszClassName = "MS_WINHELP";
        // A registration failure is not checked here; ready() only checks that the window exists.
        RegisterClassA(&viewerClass);
        window_ = CreateWindowA("MS_WINHELP", "help viewer", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
        requests.clear();
    }
    ~HelpViewer() {
        DestroyWindow(window_);
        // Unregistering lets the next test's viewer register the class again.
        UnregisterClassA("MS_WINHELP", GetModuleHandleA(nullptr));
    }
    HelpViewer(const HelpViewer&) = delete;
    HelpViewer& operator=(const HelpViewer&) = delete;

    bool ready() const { return window_ != nullptr; }

private:
    HWND window_;
};

// The template name arrives only with WM_INITDIALOG. The static variable keeps it for later
// messages and is overwritten by each new dialog. Messages that come before WM_INITDIALOG see the
// previous dialog's name.
INT_PTR CALLBACK contextProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    static const char* templateName = "";
    if (message == WM_INITDIALOG)
        templateName = reinterpret_cast<const char*>(lParam);
    const DWORD context =
        std::strcmp(templateName, "SETUPDLG") == 0 ? setupHelpContext : contextItemsHelpContext;
    if (dialogBehaviour(dialog, message, wParam, templateName, context))
        return TRUE;
    // Returning TRUE for WM_INITDIALOG lets the system set the default focus.
    return message == WM_INITDIALOG;
}

void askForHelp(HWND dialog) {
    // Only cbSize is set, and every other field stays zero.
    HELPINFO info{};
    info.cbSize = sizeof info;
    SendMessageA(dialog, WM_HELP, 0, LPARAM(&info));
}

void pressHelpButton(HWND dialog) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(helpButton, BN_CLICKED),
                 LPARAM(GetDlgItem(dialog, helpButton)));
}

TEST(UninstallHelp, DialogsOpenTheirHelpContext) {
    HelpViewer viewer;
    ASSERT_TRUE(viewer.ready());
    // The utility path points to a folder that is not expected to exist, so no language module is
    // found and resources come from the test executable.
    extResource.load(GetModuleHandleA(nullptr), L"C:\\nowhere\\uninstall.exe");
    struct Case {
        const char* templateName;
        LONG context;
    };
    for (const Case c : {Case{"SETUPDLG", 4288}, Case{"CONTEXTITEMS", 4976}}) {
        const TestDialog dialog(resourceModule, c.templateName, contextProc);
        ASSERT_TRUE(dialog.hwnd()) << c.templateName;
        requests.clear();
        pressHelpButton(dialog.hwnd());
        askForHelp(dialog.hwnd());
        // Each of the two ways of asking for help must produce exactly one request.
        ASSERT_EQ(requests.size(), 2u) << c.templateName;
        for (const HelpRequest& request : requests) {
            EXPECT_EQ(request.command, HELP_CONTEXT) << c.templateName;
            EXPECT_EQ(request.data, c.context) << c.templateName;
            EXPECT_EQ(request.file, "kivora.hlp") << c.templateName;
        }
    }
}

TEST(UninstallHelp, DoneDialogIgnoresHelpAndOpensTheContents) {
    HelpViewer viewer;
    ASSERT_TRUE(viewer.ready());
    extResource.load(GetModuleHandleA(nullptr), L"C:\\nowhere\\uninstall.exe");
    const TestDialog done(resourceModule, "DONEDLG", doneDialogProc);
    // The done dialog must send nothing for WM_HELP.
    askForHelp(done.hwnd());
    EXPECT_TRUE(requests.empty());
    SendMessageA(done.hwnd(), WM_COMMAND, MAKEWPARAM(doneHelpButton, BN_CLICKED),
                 LPARAM(done.item(doneHelpButton)));
    ASSERT_EQ(requests.size(), 1u);
    // The Help button opens the help file's contents rather than a context.
    EXPECT_EQ(requests[0].command, HELP_FINDER);
    EXPECT_EQ(requests[0].file, "kivora.hlp");
}

} // namespace

} // namespace uninstall
