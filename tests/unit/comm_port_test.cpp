/*
 * Exercises TCommPort against a pseudo-terminal placed in a PortFolder under a lower-case name,
 * which the port reaches from an upper-case name such as COM7. The fixture holds the folder, the
 * terminal and one port. Tests set the port name and optionally a settings text, then open the
 * port and read the terminal's termios to see what reached the line. Failures come back as
 * ECommError, whose kind and system error the raised helper pulls out for comparison. A second
 * port on the same terminal shows how an open port holds the line until it is closed.
 */
#include "comm/comm_port.h"
#include "pseudo_terminal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <functional>
#include <string>

namespace inspline {

namespace {

class CommPortOnTerminal : public ::testing::Test {
protected:
    // Polls bytesWaiting until it reaches count and returns the last value seen, so a caller can
    // assert that no more than the expected bytes arrived.
    std::uint32_t waitForBytes(std::uint32_t count) {
        std::uint32_t waiting = 0;
        EXPECT_TRUE(eventually([&] { return (waiting = port.bytesWaiting()) >= count; }));
        return waiting;
    }

    PortFolder folder;
    PseudoTerminal line{folder, "com7"};
    TCommPort port;
};

// Runs the operation and returns the ECommError it throws. When nothing is thrown, it records a
// failure and returns a default kind with system error 0 so the caller's checks still run.
ECommError raised(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const ECommError& error) {
        return error;
    }
    ADD_FAILURE() << "no ECommError";
    return {CommErrorKind{}, 0};
}

// A pseudo-terminal always has 8 data bits and no parity; of the settings text it shows the
// speed and the stop bits, and of a parity the odd/even choice.
TEST_F(CommPortOnTerminal, OpensWithTheSettingsTextInRawModeKeepingFlowControl) {
    const struct {
        const char* text;
        speed_t speed;
        std::uint8_t dataBits;
        std::uint8_t parity;
        bool twoStopBits;
    } cases[] = {{"57600,N,8,1", B57600, 8, parity::none, false},
                 {"115200,N,8,1", B115200, 8, parity::none, false},
                 {"9600,e,7,2", B9600, 7, parity::even, true},
                 {"1200, O ,8,1.5", B1200, 8, parity::odd, true}};
    // Flow control is set on the terminal before opening, so the check further down shows that
    // openPort keeps it.
    line.setAttributes([](termios& t) { t.c_cflag |= CRTSCTS; });
    port.setPortName("COM7");
    for (const auto& c : cases) {
        // Lower-case parity letters, spaces around the letter and 1.5 stop bits are all accepted;
        // 1.5 stop bits show on the terminal as two.
        port.setLineSettings(c.text);
        EXPECT_EQ(port.dataBits(), c.dataBits) << c.text;
        EXPECT_EQ(port.parityCode(), c.parity) << c.text;
        port.openPort();
        const termios t = line.attributes();
        EXPECT_EQ(cfgetospeed(&t), c.speed) << c.text;
        EXPECT_EQ(cfgetispeed(&t), c.speed) << c.text;
        EXPECT_EQ((t.c_cflag & PARODD) != 0, c.parity == parity::odd) << c.text;
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStopBits) << c.text;
        EXPECT_NE(t.c_cflag & CRTSCTS, 0u) << "flow control as the port had it";
        // Raw mode: no line editing, echo, signals, output processing or carriage-return
        // translation.
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
        EXPECT_EQ(t.c_oflag & OPOST, 0u);
        EXPECT_EQ(t.c_iflag & ICRNL, 0u);
        const CommTimeouts& timeouts = port.timeouts();
        // The same timeouts are expected for every settings text.
        EXPECT_EQ((std::array{timeouts.readInterval, timeouts.readTotalMultiplier,
                              timeouts.readTotalConstant, timeouts.writeTotalMultiplier,
                              timeouts.writeTotalConstant}),
                  (std::array<std::uint32_t, 5>{15, 1, 250, 1, 250}));
        port.closePort();
        EXPECT_FALSE(port.isOpen());
    }
}

TEST_F(CommPortOnTerminal, ParityChangesReachTheOpenPortAndABadOneIsUndone) {
    port.setPortName("COM7");
    EXPECT_EQ(port.stopBitsCode(), stopBits::two) << "the start value";
    port.openPort();
    EXPECT_EQ(line.attributes().c_cflag & CSTOPB, static_cast<tcflag_t>(CSTOPB));
    EXPECT_EQ(line.attributes().c_cflag & PARODD, 0u);
    port.setParity(parity::odd);
    EXPECT_EQ(line.attributes().c_cflag & PARODD, static_cast<tcflag_t>(PARODD));
    // A parity code of 9 is refused with EINVAL, and the previous odd parity stays in force.
    const ECommError error = raised([&] { port.setParity(9); });
    EXPECT_EQ(error.kind, CommErrorKind::setParity);
    EXPECT_EQ(error.systemError, static_cast<std::uint32_t>(EINVAL));
    EXPECT_EQ(port.parityCode(), parity::odd);
}

TEST_F(CommPortOnTerminal, BytesPassBothWaysUnchanged) {
    port.setPortName("COM7");
    port.openPort();
    port.openPort(); // already open: nothing happens

    // The bytes include a 0, a carriage return, a line feed and bytes above 0x7f, so any
    // translation on either side would show up.
    const std::string binary("A\0\r\n\x03\x7f\xff", 7);
    EXPECT_NE(port.writeBytes(binary.data(), static_cast<std::uint32_t>(binary.size())), 0);
    EXPECT_EQ(line.receive(binary.size()), binary);
    // An empty text sends nothing, so the next byte received is the I.
    port.writeText("");
    port.writeText("I");
    EXPECT_EQ(line.receive(1), "I");

    line.send(binary);
    ASSERT_EQ(waitForBytes(7), 7u);
    char buffer[10];
    std::fill(std::begin(buffer), std::end(buffer), '#');
    // Ten bytes are asked for but only seven wait, so seven is returned.
    EXPECT_EQ(port.readBytes(buffer, 10), 7u);
    EXPECT_EQ(std::string(buffer, 7), binary);
    EXPECT_EQ(buffer[7], '\0') << "a 0 follows a short read";
    EXPECT_EQ(buffer[8], '#');
    EXPECT_EQ(port.bytesWaiting(), 0u);

    line.send("xyz");
    ASSERT_EQ(waitForBytes(3), 3u);
    EXPECT_EQ(port.readBytes(buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, 3), "xyz");
}

TEST_F(CommPortOnTerminal, PurgeDiscardsWhatWaits) {
    port.setPortName("COM7");
    port.openPort();
    line.send("stale");
    ASSERT_EQ(waitForBytes(5), 5u);
    port.purgeReceive();
    EXPECT_EQ(port.bytesWaiting(), 0u);
    line.send("new");
    ASSERT_EQ(waitForBytes(3), 3u);
}

TEST_F(CommPortOnTerminal, AnOpenPortKeepsItsNameAndSettingsAndIsNotShared) {
    port.setPortName("COM7");
    port.setLineSettings("57600,N,8,1");
    port.openPort();
    // An open port refuses a new name or settings text with portOpen and keeps the old ones.
    EXPECT_EQ(raised([&] { port.setPortName("COM8"); }).kind, CommErrorKind::portOpen);
    EXPECT_EQ(raised([&] { port.setLineSettings("9600,N,8,1"); }).kind, CommErrorKind::portOpen);
    EXPECT_EQ(port.portName(), "COM7");
    EXPECT_EQ(port.baudRate(), 57600u);

    TCommPort other;
    other.setPortName("com7");
    // A second port on the same terminal is refused with EWOULDBLOCK while the first holds it
    // open, and it opens once the first closes.
    const ECommError busy = raised([&] { other.openPort(); });
    EXPECT_EQ(busy.kind, CommErrorKind::open);
    EXPECT_EQ(busy.systemError, static_cast<std::uint32_t>(EWOULDBLOCK));
    EXPECT_FALSE(other.isOpen());

    port.closePort();
    other.openPort();
    EXPECT_TRUE(other.isOpen());
}

TEST(CommPort, ClosedPortRefusesEveryTransfer) {
    TCommPort port;
    char buffer[4];
    // Every transfer and query is tried on a port that was never opened, and each must raise
    // portNotOpen.
    const std::function<void()> operations[] = {
        [&] { port.writeText("I"); },       [&] { port.writeBytes("I", 1); },
        [&] { port.readBytes(buffer, 4); }, [&] { port.bytesWaiting(); },
        [&] { port.purgeReceive(); },       [&] { port.checkPort(); }};
    for (const auto& operation : operations) {
        EXPECT_EQ(raised(operation).kind, CommErrorKind::portNotOpen);
    }
    port.closePort(); // closing a closed port does nothing
}

TEST(CommPort, AMissingPortDoesNotOpenAndCanBeOpenedOnceItExists) {
    PortFolder folder;
    TCommPort port;
    // COM88 is the starting name, and no terminal exists for it yet.
    EXPECT_EQ(port.portName(), "COM88");
    const ECommError missing = raised([&] { port.openPort(); });
    EXPECT_EQ(missing.kind, CommErrorKind::open);
    EXPECT_EQ(missing.systemError, static_cast<std::uint32_t>(ENOENT));
    // The message joins a fixed text with the failing call and the system's error text.
    EXPECT_EQ(missing.message(), "cannot open the port (open: No such file or directory)");
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(raised([&] { port.checkPort(); }).message(), "the port is not open");

    // Once the terminal exists, the same port object opens, so the failed attempt left no state
    // behind.
    PseudoTerminal line(folder, "com88");
    port.openPort();
    EXPECT_TRUE(port.isOpen());
}

TEST(CommPort, AFileThatIsNoTerminalFailsReadingItsLineSettings) {
    PortFolder folder;
    // The folder entry points at /dev/null, which opens but has no terminal attributes, so reading
    // the line settings fails and the port is left closed.
    folder.link("com9", "/dev/null");
    TCommPort port;
    port.setPortName("COM9");
    EXPECT_EQ(raised([&] { port.openPort(); }).kind, CommErrorKind::getState);
    EXPECT_FALSE(port.isOpen());
}

TEST(CommPort, UnreadableSettingsTextsChangeNothing) {
    TCommPort port;
    port.setLineSettings("57600,N,8,1");
    // Each text breaks one rule: missing or extra fields, an unknown parity letter, data bits of 9
    // or 4, three stop bits, or a speed of 12345 or a word.
    for (const char* text : {"", "57600", "57600,N,8", "57600,X,8,1", "57600,N,9,1", "57600,N,4,1",
                             "57600,N,8,3", "12345,N,8,1", "fast,N,8,1", "57600,N,8,1,1"}) {
        const ECommError error = raised([&] { port.setLineSettings(text); });
        EXPECT_EQ(error.kind, CommErrorKind::settingsText) << '"' << text << '"';
        // After each refused text, the baud rate, data bits and stop bits stay those of the last
        // good text.
        EXPECT_EQ(port.baudRate(), 57600u) << text;
        EXPECT_EQ(port.dataBits(), 8u) << text;
        EXPECT_EQ(port.stopBitsCode(), stopBits::one) << text;
    }
}

} // namespace

} // namespace inspline
