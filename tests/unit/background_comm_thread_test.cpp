#include "comm/background_comm_thread.h"
#include "hand_over_services.h"
#include "platform/forms/form.h"
#include "pseudo_terminal.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace inspline {

using namespace platform;

namespace {

// The reader's notices as messages to window, as the main window has them.
ReaderNotice noticeTo(platform::Form& window) {
    return [&window](unsigned message, std::int32_t port) {
        platform::services().sendMessage(window, message, 0, port);
    };
}

struct Arrival {
    unsigned message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
    std::string pending;
};

// A main window that records every message of the program's range with the reader's pending
// bytes at that moment, and leaves the bytes where they are.
class ReaderOnTerminal : public ::testing::Test {
protected:
    ReaderOnTerminal() {
        installServices(&services);
        window.onUserMessage = [this](unsigned message, std::uintptr_t wParam,
                                      std::intptr_t lParam) {
            arrivals.push_back({message, wParam, lParam, pendingText()});
        };
    }
    ~ReaderOnTerminal() override {
        reader.reset();
        installServices(nullptr);
    }

    std::string pendingText() const {
        return std::string(reader->rxPending.begin(), reader->rxPending.end());
    }
    // Serves hand-overs until count arrivals have reached the window.
    bool serveArrivals(std::size_t count) {
        return eventually([&] {
            services.pumpSynchronized();
            return arrivals.size() >= count;
        });
    }
    void openOnCom7() {
        ASSERT_TRUE(reader->configure("COM7", "57600,N,8,1"));
        ASSERT_TRUE(reader->openAndStart());
    }

    HandOverServices services;
    Form window{"MainForm", "TMainForm"};
    std::vector<Arrival> arrivals;
    PortFolder folder;
    PseudoTerminal line{folder, "com7"};
    std::optional<TBackgroundCommThread> reader{std::in_place, noticeTo(window)};
};

TEST_F(ReaderOnTerminal, HandsEveryChunkOverAndTellsTheWindowItsPort) {
    EXPECT_TRUE(reader->suspended());
    openOnCom7();
    EXPECT_FALSE(reader->suspended());
    EXPECT_EQ(reader->portNumber(), 7);
    EXPECT_GE(reader->rxPending.capacity(), 2048u);

    line.send(std::string("ab\0c", 4));
    ASSERT_TRUE(serveArrivals(1));
    EXPECT_EQ(arrivals[0].message, 1028u);
    EXPECT_EQ(arrivals[0].wParam, 0u);
    EXPECT_EQ(arrivals[0].lParam, 7);
    EXPECT_EQ(arrivals[0].pending, std::string("ab\0c", 4));

    // Bytes the window leaves stay, and the next chunk follows them.
    line.send("d");
    ASSERT_TRUE(serveArrivals(2));
    EXPECT_EQ(arrivals[1].pending, std::string("ab\0cd", 5));
    EXPECT_EQ(arrivals[1].lParam, 7);
    EXPECT_EQ(reader->fatalException(), nullptr);
}

// A user-interface thread held up (a box, a slow database) does not stop the reading: the
// port is emptied meanwhile, and what was read arrives whole and in order, in one hand-over.
TEST_F(ReaderOnTerminal, ThePortIsReadWhileTheWindowIsBusy) {
    openOnCom7();
    std::string sent;
    for (int chunk = 0; chunk < 100; ++chunk) {
        sent += std::string(1000, static_cast<char>('a' + chunk % 26));
    }
    // Far more than the terminal holds: it goes through only while the reader reads on.
    ASSERT_TRUE(line.sendAll(sent)) << "the reader waits for the window";
    ASSERT_TRUE(eventually([&] {
        services.pumpSynchronized();
        return pendingText().size() >= sent.size();
    }));
    EXPECT_EQ(pendingText(), sent);
    // What was read while the window served nothing, far more than the terminal holds, came
    // in its first hand-over; only what was still on its way came after.
    EXPECT_GT(arrivals.front().pending.size(), sent.size() / 2);
}

TEST_F(ReaderOnTerminal, WritesGoStraightToThePort) {
    openOnCom7();
    reader->sendText(std::string("I\0X", 3));
    EXPECT_EQ(line.receive(1), "I") << "the text ends at its NUL";
    const std::uint8_t frame[] = {0x7F, 0x00, 0x55, 0xAA};
    EXPECT_NE(reader->sendBytes(frame, sizeof frame), 0);
    EXPECT_EQ(line.receive(4), std::string("\x7F\0\x55\xAA", 4));
}

TEST_F(ReaderOnTerminal, AChunkReadAfterTheTerminateRequestIsDropped) {
    openOnCom7();
    line.send("late");
    ASSERT_TRUE(eventually([&] { return services.started == 1; })) << "waits in its hand-over";
    reader->terminate();
    reader->waitFor();
    EXPECT_TRUE(arrivals.empty());
    EXPECT_TRUE(reader->rxPending.empty());
    EXPECT_EQ(reader->port().bytesWaiting(), 0u) << "read, then dropped";
}

TEST_F(ReaderOnTerminal, PendingBytesKeepTheNewestAtTheBound) {
    openOnCom7();
    std::vector<std::uint8_t> old(rxPendingLimit - 1);
    for (std::size_t i = 0; i < old.size(); ++i) {
        old[i] = static_cast<std::uint8_t>(i % 251);
    }
    reader->rxPending = old;
    line.send("xyz");
    ASSERT_TRUE(serveArrivals(1));
    ASSERT_EQ(reader->rxPending.size(), rxPendingLimit);
    EXPECT_TRUE(std::equal(old.begin() + 2, old.end(), reader->rxPending.begin()))
        << "the two oldest bytes are gone";
    EXPECT_EQ(std::string(reader->rxPending.end() - 3, reader->rxPending.end()), "xyz");
}

// The device unplugged and plugged in again: the window hears of the loss once, while writes
// raise nothing, and of the port's return at the first try after reopenInterval; then bytes
// pass both ways as before.
TEST_F(ReaderOnTerminal, AHangUpIsToldOnceAndThePortIsReopenedWhenItIsBack) {
    openOnCom7();
    line.unplug();
    EXPECT_NO_THROW(reader->sendText("I"));
    const std::uint8_t frame[] = {0x7F, 0x7F};
    EXPECT_EQ(reader->sendBytes(frame, sizeof frame), 0);
    ASSERT_TRUE(serveArrivals(1));
    const auto lostAt = std::chrono::steady_clock::now();
    EXPECT_EQ(arrivals[0].message, deviceLost);
    EXPECT_EQ(arrivals[0].lParam, 7);
    EXPECT_EQ(arrivals[0].wParam, 0u);
    const CommErrorKind kind = reader->lossError().kind;
    EXPECT_TRUE(kind == CommErrorKind::status || kind == CommErrorKind::write)
        << static_cast<int>(kind);
    EXPECT_EQ(reader->lossError().systemError, static_cast<std::uint32_t>(EIO));
    // The reader closes the port once the window has taken the loss.
    const auto closeBy = lostAt + std::chrono::seconds(1);
    while (reader->port().isOpen() && std::chrono::steady_clock::now() < closeBy) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(reader->port().isOpen()) << "closed while the device is away";

    line.plugBackIn();
    ASSERT_TRUE(serveArrivals(2));
    const auto backAfter = std::chrono::steady_clock::now() - lostAt;
    EXPECT_EQ(arrivals[1].message, deviceBack);
    EXPECT_EQ(arrivals[1].lParam, 7);
    EXPECT_GE(backAfter, reopenInterval - std::chrono::milliseconds(50));
    EXPECT_LT(backAfter, 2 * reopenInterval);
    EXPECT_TRUE(reader->port().isOpen());

    line.send("ab");
    ASSERT_TRUE(serveArrivals(3));
    EXPECT_EQ(arrivals[2].message, deviceArrival);
    EXPECT_EQ(arrivals[2].pending, "ab");
    reader->sendText("I");
    EXPECT_EQ(line.receive(1), "I");
    EXPECT_EQ(reader->fatalException(), nullptr);
}

// A port that stays away is tried again and again, unheard; ending the reader does not wait
// for the next try.
TEST_F(ReaderOnTerminal, APortThatStaysAwayIsTriedSilentlyUntilTheReaderEnds) {
    openOnCom7();
    line.unplug();
    ASSERT_TRUE(serveArrivals(1));
    const auto deadline =
        std::chrono::steady_clock::now() + reopenInterval * 2 + reopenInterval / 2;
    while (std::chrono::steady_clock::now() < deadline) {
        services.pumpSynchronized();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(arrivals.size(), 1u) << "a failed try tells nothing";
    EXPECT_TRUE(services.messageBoxes.empty());
    const auto ending = std::chrono::steady_clock::now();
    reader.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - ending, reopenInterval / 4);
}

TEST_F(ReaderOnTerminal, DestructionEndsTheThreadAndReleasesThePort) {
    openOnCom7();
    line.send("unserved");
    ASSERT_TRUE(eventually([&] { return services.started == 1; }));
    reader.reset(); // the reader waits in its hand-over: destruction must serve it
    TCommPort again;
    again.setPortName("COM7");
    again.openPort();
    EXPECT_TRUE(again.isOpen());
}

// A port that does not open is shown once and is lost from the start: the reader opens it
// when it is there, and tells the window as of a lost port's return.
TEST_F(ReaderOnTerminal, OpenFailuresAreShownAndThePortIsTriedAgain) {
    folder.link("com9", "/dev/null");
    TCommPort holder;
    holder.setPortName("COM7");
    holder.openPort();
    const struct {
        const char* name;
        const char* text;
    } cases[] = {{"COM7", "Error opening COM7,already in use?"},
                 {"COM88", "Error opening COM88,already in use?"},
                 {"COM9", "Error opening COM port."}};
    for (const auto& c : cases) {
        services.messageBoxes.clear();
        TBackgroundCommThread failing(noticeTo(window));
        ASSERT_TRUE(failing.configure(c.name, "57600,N,8,1"));
        EXPECT_FALSE(failing.openAndStart()) << c.name;
        EXPECT_FALSE(failing.port().isOpen());
        ASSERT_EQ(services.messageBoxes.size(), 1u) << c.name;
        EXPECT_EQ(services.messageBoxes[0].text, c.text);
        EXPECT_EQ(services.messageBoxes[0].style, mb::ok);
    }

    TBackgroundCommThread waiting(noticeTo(window));
    ASSERT_TRUE(waiting.configure("COM88", "57600,N,8,1"));
    EXPECT_FALSE(waiting.openAndStart());
    PseudoTerminal late(folder, "com88");
    ASSERT_TRUE(serveArrivals(1));
    EXPECT_EQ(arrivals[0].message, deviceBack);
    EXPECT_EQ(arrivals[0].lParam, 88);
    EXPECT_TRUE(waiting.port().isOpen());
    late.send("hello");
    ASSERT_TRUE(serveArrivals(2));
    EXPECT_EQ(arrivals[1].message, deviceArrival);
    EXPECT_EQ(std::string(waiting.rxPending.begin(), waiting.rxPending.end()), "hello");
}

TEST_F(ReaderOnTerminal, ConfigureTakesThePortNumberFromPositionsFourAndFive) {
    const struct {
        const char* name;
        std::optional<std::int32_t> number;
    } cases[] = {
        {"COM3", 3},   {"COM12", 12}, {"COM05", 5}, {"COM100", 10}, {"COM-1", -1}, {"com7", 7},
        {"COM1x", {}}, {"COMx1", {}}, {"COM", {}},  {"", {}},       {"COM-", {}},  {"COM 3", {}},
    };
    for (const auto& c : cases) {
        TBackgroundCommThread fresh(noticeTo(window));
        EXPECT_EQ(fresh.configure(c.name, "115200,N,8,1"), c.number.has_value()) << c.name;
        if (c.number) {
            EXPECT_EQ(fresh.portNumber(), *c.number) << c.name;
            EXPECT_EQ(fresh.port().portName(), c.name);
            EXPECT_EQ(fresh.port().baudRate(), 115200u);
        } else {
            EXPECT_EQ(fresh.portNumber(), 0) << c.name;
            EXPECT_EQ(fresh.port().portName(), "COM88") << c.name;
            EXPECT_EQ(fresh.port().baudRate(), 9600u) << c.name;
        }
    }
    try {
        reader->configure("COM3", "57600,N,8");
        ADD_FAILURE() << "an unreadable settings text is raised";
    } catch (const ECommError& error) {
        EXPECT_EQ(error.kind, CommErrorKind::settingsText);
    }
}

} // namespace

} // namespace inspline
