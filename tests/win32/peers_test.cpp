/*
 * Tests that the Win32 backend builds a native window for each form and control and keeps the two
 * in step. Windows carry their design names as atoms, and their class names are checked. Captions
 * and typed text pass through the code page of the font's charset. Clicks, keys, combo picks and
 * visibility must reach the model, and user messages, worker calls and timer ticks must arrive on
 * the user-interface thread. The Peers fixture installs the backend, creates and shows TestForm,
 * and finds its top window by class name; tests then find children by design name, and TearDown
 * destroys the forms.
 */
#include "platform/application.h"
#include "platform/forms/control.h"
#include "platform/forms/form.h"
#include "platform/forms/timer.h"
#include "platform/win32/services.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace platform;

std::wstring designNameOf(HWND hwnd) {
    // The DesignName property holds an atom stored in the handle-sized value; its name is read
    // back into a 256-character buffer.
    const auto atom = static_cast<ATOM>(reinterpret_cast<UINT_PTR>(GetPropW(hwnd, L"DesignName")));
    wchar_t name[256] = {};
    GlobalGetAtomNameW(atom, name, 256);
    return name;
}

std::wstring textOf(HWND hwnd) {
    wchar_t text[512] = {};
    GetWindowTextW(hwnd, text, 512);
    return text;
}

std::wstring classOf(HWND hwnd) {
    wchar_t name[256] = {};
    GetClassNameW(hwnd, name, 256);
    return name;
}

struct Search {
    std::wstring name;
    HWND found = nullptr;
};

// This is the EnumChildWindows callback: returning FALSE stops the walk at the first match, and
// TRUE moves on to the next window.
BOOL CALLBACK matchName(HWND hwnd, LPARAM lParam) {
    auto* s = reinterpret_cast<Search*>(lParam);
    if (designNameOf(hwnd) == s->name) {
        s->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

// EnumChildWindows walks every descendant, not only direct children, so Check inside Box is found
// from the form. The result is null when no window matches.
HWND childNamed(HWND form, const std::wstring& name) {
    Search search{name};
    EnumChildWindows(form, &matchName, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Runs every message already queued and returns once the queue is empty, without waiting for more.
void pumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

class TestForm : public Form {
public:
    TestForm() : Form("testForm", "TTestForm") {
        setBounds({10, 10, 400, 300});
        // The GB2312 charset sets the code page in which the caption's bytes are read.
        Title.setFont({"MS Sans Serif", 16, false, false, charsets::gb2312});
        Title.setCaption("\xBC\xEC\xB2\xE2"); // 检测 in GB2312
        Box.setBounds({10, 40, 200, 120});
        Check.setBounds({8, 20, 100, 20});
        First.setBounds({8, 50, 100, 20});
        Second.setBounds({8, 80, 100, 20});
        Input.setBounds({220, 40, 120, 24});
        Choice.setBounds({220, 80, 120, 24});
        Plate.setBounds({220, 160, 120, 24});
        // Plate and Model are upper-case boxes, so letters typed into them are stored as capitals.
        Plate.setUpperCase(true);
        Model.setBounds({220, 200, 120, 24});
        Model.setUpperCase(true);
        Go.setBounds({220, 120, 80, 30});
        Go.setCaption("Go");
        // Ticks every 10 ms, but stays disabled until MissedTimerTicksAreRunInFull turns it on.
        Ticker.setInterval(10);
        Ticker.setEnabled(false);
    }
    Label Title{this, "Title"};
    GroupBox Box{this, "Box"};
    // Check, First and Second sit inside Box, so hiding Box hides them, and the two radio buttons
    // exclude each other.
    CheckBox Check{&Box, "Check"};
    RadioButton First{&Box, "First"};
    RadioButton Second{&Box, "Second"};
    Edit Input{this, "Input"};
    ComboBox Choice{this, "Choice"};
    Edit Plate{this, "Plate"};
    ComboBox Model{this, "Model"};
    Button Go{this, "Go"};
    Timer Ticker{*this, "Ticker"};
};

// app.createForm sets this pointer, and app.destroyForms in TearDown ends the form after each
// test.
TestForm* testForm = nullptr;

class Peers : public ::testing::Test {
protected:
    void SetUp() override {
        installServices(&backend);
        app.createForm(testForm);
        testForm->show();
        // The form's window is found by TTestForm, the class name given as the Form constructor's
        // second argument.
        hwnd = FindWindowW(L"TTestForm", nullptr);
        ASSERT_NE(hwnd, nullptr);
    }
    void TearDown() override { app.destroyForms(); }
    HWND control(const wchar_t* name) { return childNamed(hwnd, name); }

    win32::Win32Services backend;
    Application app{"peers"};
    HWND hwnd = nullptr;
};

TEST_F(Peers, WindowsCarryTheirClassAndDesignNames) {
    EXPECT_EQ(designNameOf(hwnd), L"testForm");
    // CreationOrder is 1 because the test form is the first form this fixture's application
    // creates.
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(GetPropW(hwnd, L"CreationOrder")), 1u);
    const struct {
        const wchar_t* name;
        const wchar_t* windowClass;
    } cases[] = {
        {L"Title", L"Static"}, {L"Box", L"Button"},      {L"Check", L"Button"},
        {L"Input", L"Edit"},   {L"Choice", L"ComboBox"}, {L"Go", L"Button"},
    };
    for (const auto& c : cases) {
        HWND child = control(c.name);
        ASSERT_NE(child, nullptr) << c.name;
        // Class names are compared without regard to case.
        EXPECT_EQ(_wcsicmp(classOf(child).c_str(), c.windowClass), 0) << c.name;
    }
}

TEST_F(Peers, CaptionsAreShownInTheCodePageOfTheirCharacterSet) {
    // The GB2312 bytes set in the constructor must come out as the two characters U+68C0 and
    // U+6D4B.
    EXPECT_EQ(textOf(control(L"Title")), L"\u68C0\u6D4B");
    // The charset is switched first, so the next caption is read in the ANSI code page.
    testForm->Title.setFontCharset(charsets::ansi);
    testForm->Title.setCaption("start");
    EXPECT_EQ(textOf(control(L"Title")), L"start");
}

TEST_F(Peers, ClicksReachTheModel) {
    int clicks = 0;
    testForm->Go.onClick = [&] { ++clicks; };
    // BM_CLICK goes through the native button, so the handler runs only if the backend routes the
    // notification to the model.
    SendMessageW(control(L"Go"), BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 1);

    SendMessageW(control(L"Check"), BM_CLICK, 0, 0);
    EXPECT_TRUE(testForm->Check.checked());
    EXPECT_EQ(SendMessageW(control(L"Check"), BM_GETCHECK, 0, 0), BST_CHECKED);

    // Clicking Second after First must clear First, both in the model and in the native button.
    SendMessageW(control(L"First"), BM_CLICK, 0, 0);
    SendMessageW(control(L"Second"), BM_CLICK, 0, 0);
    EXPECT_FALSE(testForm->First.checked());
    EXPECT_TRUE(testForm->Second.checked());
    EXPECT_EQ(SendMessageW(control(L"First"), BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(Peers, AQuietCheckShowsWithoutAClick) {
    int clicks = 0;
    testForm->Check.onClick = [&] { ++clicks; };
    // Sets the checked state in the model and the window without firing onClick; after pumping
    // messages, no click may have arrived.
    testForm->Check.setCheckedQuietly(true);
    pumpMessages();
    EXPECT_EQ(SendMessageW(control(L"Check"), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(clicks, 0);

    // A real click then toggles the box from checked to unchecked and fires exactly one onClick.
    SendMessageW(control(L"Check"), BM_CLICK, 0, 0);
    EXPECT_FALSE(testForm->Check.checked());
    EXPECT_EQ(SendMessageW(control(L"Check"), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Peers, TypedTextReachesTheModelInItsCodePage) {
    int changes = 0;
    testForm->Input.onChange = [&] { ++changes; };
    testForm->Input.setFontCharset(charsets::gb2312);
    // Text set on the native window as Unicode must reach the model as GB2312 bytes and fire
    // onChange once.
    SendMessageW(control(L"Input"), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"\u4EAC A1"));
    EXPECT_EQ(testForm->Input.text(), "\xBE\xA9 A1");
    EXPECT_EQ(changes, 1);

    // This checks the other direction: text set on the model must appear as the native window's
    // text.
    testForm->Input.setText("ABC");
    EXPECT_EQ(textOf(control(L"Input")), L"ABC");
}

TEST_F(Peers, KeysReachTheModelAndUpperCaseBoxesTakeCapitals) {
    std::string keys;
    testForm->Input.onKeyPress = [&](char key) { keys += key; };
    testForm->Plate.onKeyPress = [&](char key) { keys += key; };
    testForm->Model.onKeyPress = [&](char key) { keys += key; };
    // A combo box's typed text goes to its inner Edit child, so keys are sent there rather than to
    // the combo itself.
    HWND modelEdit = FindWindowExW(control(L"Model"), nullptr, L"Edit", nullptr);
    ASSERT_NE(modelEdit, nullptr);

    SendMessageW(control(L"Input"), WM_CHAR, 'a', 1);
    SendMessageW(control(L"Plate"), WM_CHAR, 'b', 1);
    SendMessageW(control(L"Plate"), WM_CHAR, '\r', 1);
    SendMessageW(modelEdit, WM_CHAR, 'c', 1);
    SendMessageW(modelEdit, WM_CHAR, '\r', 1);

    // onKeyPress sees each key as typed, lower case and carriage returns included. The upper-case
    // boxes still store capitals, and no return ends up in any text.
    EXPECT_EQ(keys, "ab\rc\r");
    EXPECT_EQ(testForm->Input.text(), "a");
    EXPECT_EQ(testForm->Plate.text(), "B");
    EXPECT_EQ(testForm->Model.text(), "C");
}

TEST_F(Peers, ComboItemsAndPicks) {
    testForm->Choice.setItems({"one", "two", "three"});
    HWND combo = control(L"Choice");
    EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 3);
    SendMessageW(combo, CB_SETCURSEL, 2, 0);
    // CB_SETCURSEL sends no notification of its own, so the CBN_SELCHANGE the control would send
    // is sent to the form by hand.
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
    EXPECT_EQ(testForm->Choice.itemIndex(), 2);
    EXPECT_EQ(testForm->Choice.text(), "three");
}

TEST_F(Peers, HidingAContainerHidesWhatItHolds) {
    EXPECT_TRUE(IsWindowVisible(control(L"Check")));
    // IsWindowVisible is false for a child whose parent is hidden, so Check becomes invisible
    // without being hidden itself.
    testForm->Box.hide();
    EXPECT_FALSE(IsWindowVisible(control(L"Check")));
    testForm->Box.show();
    // Hiding only the child must leave its container visible.
    testForm->Check.hide();
    EXPECT_TRUE(IsWindowVisible(control(L"Box")));
    EXPECT_FALSE(IsWindowVisible(control(L"Check")));
}

TEST_F(Peers, UserMessagesReachTheFormSynchronously) {
    unsigned got = 0;
    std::uintptr_t port = 0;
    testForm->onUserMessage = [&](unsigned message, std::uintptr_t wParam, std::intptr_t) {
        got = message;
        port = wParam;
    };
    // sendMessage delivers before it returns, so the handler's values are set when the checks run.
    // userMessageBase + 4 arrives as 1028, which puts the base at 1024.
    services().sendMessage(*testForm, userMessageBase + 4, 3, 0);
    EXPECT_EQ(got, 1028u);
    EXPECT_EQ(port, 3u);
}

TEST_F(Peers, AWorkerRunsItsCallOnTheUserInterfaceThread) {
    const DWORD uiThread = GetCurrentThreadId();
    std::atomic<DWORD> ranOn{0};
    std::atomic<bool> finished{false};
    // The worker asks for a call on the user-interface thread, and serveUntil serves that thread
    // until the worker sets finished.
    std::thread worker([&] {
        services().synchronize([&] { ranOn = GetCurrentThreadId(); });
        finished = true;
    });
    services().serveUntil([&] { return finished.load(); });
    worker.join();
    EXPECT_EQ(ranOn.load(), uiThread);
}

// A worker's queued call does not wait for the user-interface thread, and runs there in
// order with the synchronised ones.
TEST_F(Peers, AWorkersQueuedCallsRunInOrderOnTheUserInterfaceThread) {
    const DWORD uiThread = GetCurrentThreadId();
    std::vector<DWORD> ranOn;
    std::vector<int> order;
    std::atomic<bool> finished{false};
    // The worker posts, then synchronizes, then posts again. order records that the posted calls
    // keep their place around the synchronized one, and ranOn records the thread each posted call
    // ran on.
    std::thread worker([&] {
        services().post([&] {
            order.push_back(1);
            ranOn.push_back(GetCurrentThreadId());
        });
        services().synchronize([&] { order.push_back(2); });
        services().post([&] {
            order.push_back(3);
            ranOn.push_back(GetCurrentThreadId());
        });
        finished = true;
    });
    // finished alone is not enough, because the last posted call may still be queued when the
    // worker ends; serving goes on until all three calls have run.
    services().serveUntil([&] { return finished.load() && order.size() == 3; });
    worker.join();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ranOn, (std::vector<DWORD>{uiThread, uiThread}));
}

// A handler that holds the thread up must not cost the timer its ticks: they are run at the
// next timer message.
TEST_F(Peers, MissedTimerTicksAreRunInFull) {
    int ticks = 0;
    testForm->Ticker.onTimer = [&] { ++ticks; };
    testForm->Ticker.setEnabled(true);
    // Sleeping 300 ms holds the thread while about thirty 10-ms ticks fall due with no message
    // served.
    Sleep(300);
    MSG msg;
    // Messages are dispatched only until the first tick handler runs, so that one timer message
    // must run all the missed ticks, at least 30.
    while (ticks == 0 && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        DispatchMessageW(&msg);
    }
    EXPECT_GE(ticks, 30);
    testForm->Ticker.setEnabled(false);
}

class MaximisedForm : public Form {
public:
    MaximisedForm() : Form("maximisedForm", "TMaximisedForm") {
        setBounds({10, 10, 400, 300});
        // The maximised state is set before the first show, so the window must open zoomed.
        setWindowState(WindowState::Maximized);
    }
};

MaximisedForm* maximisedForm = nullptr;

// As the program's windows do: maximised from their design, on their first show.
TEST_F(Peers, AMaximisedFormFillsTheScreen) {
    app.createForm(maximisedForm);
    maximisedForm->show();
    pumpMessages();
    HWND window = FindWindowW(L"TMaximisedForm", nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsZoomed(window));
    RECT client;
    GetClientRect(window, &client);
    // A client width above 1000 pixels shows the window fills the screen rather than the 400-pixel
    // design width, and the model's clientWidth must match the native one.
    EXPECT_GT(client.right, 1000);
    EXPECT_EQ(maximisedForm->clientWidth(), client.right);
}

} // namespace
