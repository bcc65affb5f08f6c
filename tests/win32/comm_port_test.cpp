/*
 * Tests the Windows serial port wrapper against the real system. Opening an absent port must raise
 * an open error that carries the system's error number and a one-line message. Settings text must
 * parse into baud rate, data bits, parity and stop bits, and a bad text must leave the earlier
 * settings in place. Every transfer on a closed port must raise portNotOpen. The raised helper
 * runs an operation and returns the ECommError it throws, so each check can look at its kind and
 * number.
 */
#include "comm/comm_port.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>

namespace inspline {

namespace {

// Returns the ECommError the operation throws. If it throws none, the test is marked failed and a
// default-kind error with system number 0 is returned, so the caller's checks still run.
ECommError raised(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const ECommError& error) {
        return error;
    }
    ADD_FAILURE() << "no ECommError";
    return {CommErrorKind{}, 0};
}

// Ports that do not exist, below COM10 and above it, both through the device namespace.
TEST(Win32CommPort, AMissingPortRaisesTheOpenErrorWithTheSystemsNumber) {
    for (const char* name : {"COM88", "COM100", "COM8x"}) {
        // Each name gets a fresh port, so one failed open cannot affect the next.
        TCommPort port;
        port.setPortName(name);
        const ECommError error = raised([&] { port.openPort(); });
        EXPECT_EQ(error.kind, CommErrorKind::open) << name;
        EXPECT_NE(error.systemError, static_cast<std::uint32_t>(ERROR_SUCCESS)) << name;
        // The system's own words, without its line break.
        const std::string text = error.message();
        // rfind at position 0 is a prefix test: the message must begin with the CreateFile
        // wording.
        EXPECT_EQ(text.rfind("cannot open the port (CreateFile: ", 0), 0u) << text;
        // The message must be longer than the bare wrapper, so some system text sits between the
        // colon and the closing parenthesis.
        EXPECT_GT(text.size(), std::string("cannot open the port (CreateFile: )").size()) << text;
        EXPECT_EQ(text.back(), ')') << text;
        EXPECT_EQ(text.find('\n'), std::string::npos) << text;
        EXPECT_FALSE(port.isOpen());
        EXPECT_EQ(raised([&] { port.checkPort(); }).kind, CommErrorKind::portNotOpen);
    }
}

TEST(Win32CommPort, SettingsTextsThroughThePlatformsParser) {
    const struct {
        const char* text;
        std::uint32_t baud;
        std::uint8_t dataBits;
        std::uint8_t parity;
        std::uint8_t stopBits;
    } cases[] = {{"57600,N,8,1", 57600, 8, parity::none, stopBits::one},
                 {"115200,N,8,1", 115200, 8, parity::none, stopBits::one},
                 {"9600,e,7,2", 9600, 7, parity::even, stopBits::two}};
    for (const auto& c : cases) {
        TCommPort port;
        port.setLineSettings(c.text);
        EXPECT_EQ(port.baudRate(), c.baud) << c.text;
        EXPECT_EQ(port.dataBits(), c.dataBits) << c.text;
        EXPECT_EQ(port.parityCode(), c.parity) << c.text;
        EXPECT_EQ(port.stopBitsCode(), c.stopBits) << c.text;
    }
    // After a valid setting, each rejected text must leave the earlier baud rate of 57600 in
    // place.
    TCommPort port;
    port.setLineSettings("57600,N,8,1");
    for (const char* text : {"57600,X,8,1", "fast"}) {
        EXPECT_EQ(raised([&] { port.setLineSettings(text); }).kind, CommErrorKind::settingsText)
            << text;
        EXPECT_EQ(port.baudRate(), 57600u) << text;
    }
}

TEST(Win32CommPort, ClosedPortRefusesEveryTransfer) {
    TCommPort port;
    char buffer[4];
    // Each transfer, query and purge, and checkPort too, must raise portNotOpen on a port that was
    // never opened.
    const std::function<void()> operations[] = {
        [&] { port.writeText("I"); },       [&] { port.writeBytes("I", 1); },
        [&] { port.readBytes(buffer, 4); }, [&] { port.bytesWaiting(); },
        [&] { port.purgeReceive(); },       [&] { port.checkPort(); }};
    for (const auto& operation : operations) {
        EXPECT_EQ(raised(operation).kind, CommErrorKind::portNotOpen);
    }
}

} // namespace

} // namespace inspline
