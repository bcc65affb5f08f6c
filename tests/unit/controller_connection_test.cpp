/*
 * Tests the receive path of ControllerConnection. take moves the handed bytes into the receive
 * data and enters onControllerData, which walks the lines with forEachLine. The Events double
 * records each call, whether the connection reports busy during handling, and each line's first
 * number. It can also hand over more bytes from inside the handler, and it can throw. The tests
 * check that the handler is never entered again while it runs, that a throw still clears busy, and
 * how skipReceived and empty move the parse position.
 */
#include "comm/controller_connection.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace inspline {

namespace {

// One byte per character: "Z00100020\n" becomes 10 bytes.
std::vector<std::uint8_t> bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Events that read every line, take bytes handed over while they run, and may fail.
struct Events final : ControllerEvents {
    void onControllerData() override {
        ++calls;
        // The test expects true here, so take keeps busy set for the whole time the handler runs.
        busyWhileHandling = connection->busy();
        connection->forEachLine([&](const ControllerLine& line) {
            // For the line Z00100020 the test expects 10.
            lines.push_back(line.firstNumber());
            return true;
        });
        if (!whileHandling.empty()) {
            std::vector<std::uint8_t> more = bytes(whileHandling);
            // Cleared before take, so only the first handler run hands bytes over.
            whileHandling.clear();
            connection->take(more);
        }
        if (fail) {
            // Thrown after the lines are read, to check that busy is reset when the handler leaves
            // by an exception.
            throw std::runtime_error("write failed");
        }
    }
    void onControllerLost() override {}
    void onControllerBack() override {}

    ControllerConnection* connection = nullptr;
    int calls = 0;
    bool busyWhileHandling = false;
    std::vector<std::int32_t> lines;
    std::string whileHandling;
    bool fail = false;
};

class Connection : public ::testing::Test {
protected:
    // events is declared first, so it is built before connection, which is given a reference to
    // it.
    Connection() { events.connection = &connection; }
    Events events;
    ControllerConnection connection{events};
};

// Bytes handed over while the handler runs wait in the receive data: the handler is not entered
// again, and the next arrival's handling reads them.
TEST_F(Connection, BytesTakenWhileTheHandlerRunsWaitForTheNextArrival) {
    events.whileHandling = "Z00300040\n";
    std::vector<std::uint8_t> first = bytes("Z00100020\n");
    connection.take(first);
    EXPECT_TRUE(first.empty()) << "moved to the receive data";
    EXPECT_EQ(events.calls, 1);
    EXPECT_TRUE(events.busyWhileHandling);
    EXPECT_FALSE(connection.busy());
    EXPECT_EQ(events.lines, std::vector<std::int32_t>{10});
    EXPECT_EQ(connection.received().size(), 20u);
    EXPECT_EQ(connection.parsePos(), 10u) << "taken, not parsed";

    std::vector<std::uint8_t> next;
    connection.take(next);
    EXPECT_EQ(events.calls, 2);
    EXPECT_EQ(events.lines, (std::vector<std::int32_t>{10, 30}));
}

TEST_F(Connection, AnErrorOfTheHandlerLeavesItOpenForLaterArrivals) {
    events.fail = true;
    std::vector<std::uint8_t> first = bytes("Z00100020\n");
    EXPECT_THROW(connection.take(first), std::runtime_error);
    EXPECT_FALSE(connection.busy());
    events.fail = false;
    std::vector<std::uint8_t> next = bytes("Z00300040\n");
    connection.take(next);
    EXPECT_EQ(events.calls, 2);
}

TEST_F(Connection, EmptiedAndSkipped) {
    std::vector<std::uint8_t> partial = bytes("Z0010");
    connection.take(partial);
    connection.skipReceived();
    // skipReceived moves the parse position past all 5 bytes of the unfinished line.
    EXPECT_EQ(connection.parsePos(), 5u);
    connection.empty();
    EXPECT_TRUE(connection.received().empty());
    EXPECT_EQ(connection.parsePos(), 0u);
    // With no port bound, the port name is empty.
    EXPECT_EQ(connection.portName(), "") << "no port bound";
}

} // namespace

} // namespace inspline
