/*
 * Tests bindDevice. It reads a device's port name from the registry of the installed
 * HandOverServices, records the pairing in devicePort and portDevice, and tries to open the port.
 * It returns a reader, or null with a message box when it refuses. The fixture installs the
 * services, resets the three device tables, links three pseudo-terminals into a port folder, and
 * records the port carried by each message sent to the window. The last test lets createLineForms
 * bind both devices for the main window. It writes through their readers and checks that both
 * ports can be opened again once the application is gone.
 */
#include "comm/background_comm_thread.h"
#include "comm/device_table.h"
#include "core/line_forms.h"
#include "core/main_form.h"
#include "hand_over_services.h"
#include "platform/application.h"
#include "platform/forms/form.h"
#include "pseudo_terminal.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace inspline {

using namespace platform;

namespace {

// The reader's notices as messages to window, as the main window has them.
ReaderNotice noticeTo(platform::Form& window) {
    // The port goes out as the message's last parameter, which the fixture's onUserMessage records
    // in arrivalPorts.
    return [&window](unsigned message, std::int32_t port) {
        platform::services().sendMessage(window, message, 0, port);
    };
}

const std::string controllerSettings = "57600,N,8,1";

// Three devices on pseudo-terminals, linked as com3, com05 and com100; fresh device tables.
class Binding : public ::testing::Test {
protected:
    Binding() {
        // Installed before anything reads the registry, and removed in the destructor so later
        // tests never see these services.
        installServices(&services);
        // Start state for every test: every device unbound, no port owning a device, and every
        // port marked closed.
        devicePort.fill(unboundPort);
        portDevice.fill(0);
        portClosed.fill(1);
        window.onUserMessage = [this](unsigned, std::uintptr_t, std::intptr_t port) {
            arrivalPorts.push_back(port);
        };
    }
    ~Binding() override { installServices(nullptr); }

    void configurePort(const std::string& valueName, const std::string& name) {
        services.memoryRegistry.writeString("Dorvex", valueName, name);
    }

    HandOverServices services;
    PortFolder folder;
    // No terminal is named com88, so COM88 can be recorded but not opened.
    PseudoTerminal com3{folder, "com3"};
    PseudoTerminal com05{folder, "com05"};
    PseudoTerminal com100{folder, "com100"};
    Form window{"MainForm", "TMainForm"};
    std::vector<std::intptr_t> arrivalPorts;
};

TEST_F(Binding, PortNameRules) {
    const struct {
        std::optional<std::string> value; // none: the registry value is missing
        std::int32_t port;                // devicePort[8] after binding
        bool open;
        std::string message; // start of the one message box shown, if any
    } cases[] = {
        {"com3", 3, true, ""},
        {"COM05", 5, true, ""},
        {"COM100", 10, true, ""},
        {std::nullopt, unboundPort, false, ""},
        {"", unboundPort, false, ""},
        {"COMX", unboundPort, false, ""},
        {"COM0", unboundPort, false, ""},
        {"COM-5", unboundPort, false, ""},
        {"COM59", unboundPort, false, "MEGA128_1 is set to COM59"},
        {"COM88", 88, false, "Error opening COM88,already in use?"},
    };
    // Traced from the rows: a missing, empty, non-numeric, zero or negative name leaves the device
    // unbound without a box. COM59 stays unbound with a box. COM88 binds as port 88 but does not
    // open, and its box comes from the reader.
    for (const auto& c : cases) {
        const std::string label = c.value.value_or("(missing)");
        devicePort.fill(unboundPort);
        portDevice.fill(0);
        portClosed.fill(1);
        // A fresh registry and cleared boxes for each row, so the previous row's value and box do
        // not count.
        services.memoryRegistry = MemoryRegistry();
        services.messageBoxes.clear();
        if (c.value) {
            configurePort("MEGA128_1", *c.value);
        }

        auto reader =
            bindDevice(controllerDevice, "MEGA128_1", controllerSettings, noticeTo(window));

        EXPECT_EQ(devicePort[controllerDevice], c.port) << label;
        EXPECT_EQ(deviceOpen(controllerDevice), c.open) << label;
        // A reader comes back exactly when a port number was recorded, even when the open failed.
        EXPECT_EQ(reader != nullptr, c.port != unboundPort) << "a bound port has its reader";
        // The entry for unboundPort is never marked open.
        EXPECT_EQ(portClosed[unboundPort], 1) << label;
        if (c.port != unboundPort) {
            EXPECT_EQ(portDevice[c.port], controllerDevice) << label;
        }
        if (reader) {
            // The port name comes back upper-cased for com3, and for the other rows exactly as
            // configured.
            EXPECT_EQ(reader->port().portName(), *c.value == "com3" ? "COM3" : *c.value);
            EXPECT_EQ(reader->port().baudRate(), 57600u);
        }
        if (c.message.empty()) {
            EXPECT_TRUE(services.messageBoxes.empty()) << label;
        } else {
            ASSERT_EQ(services.messageBoxes.size(), 1u) << label;
            // rfind from position 0 returning 0 checks that the text starts with the expected
            // message.
            EXPECT_EQ(services.messageBoxes[0].text.rfind(c.message, 0), 0u)
                << services.messageBoxes[0].text;
        }
    }
    // After the loop, the only box left is the COM88 row's, whose caption is empty, unlike the
    // "Hi" of refusals.
    EXPECT_EQ(services.messageBoxes[0].caption, "") << "COM88: the reader's own box";
}

TEST_F(Binding, PortFiftyNineIsRefusedInTheOperatorsView) {
    configurePort("LEDscr1", "COM59");
    EXPECT_EQ(bindDevice(ledScreenDevice, "LEDscr1", "115200,N,8,1", noticeTo(window)), nullptr);
    ASSERT_EQ(services.messageBoxes.size(), 1u);
    EXPECT_EQ(services.messageBoxes[0].caption, "Hi");
    EXPECT_EQ(services.messageBoxes[0].style, mb::ok);
    EXPECT_FALSE(deviceOpen(ledScreenDevice));
    // Device 20 was never bound in this test.
    EXPECT_FALSE(deviceOpen(20)) << "an unbound device passes no open test";
}

TEST_F(Binding, ASecondDeviceOnABoundPortStaysUnboundAndTheFirstKeepsItsArrivals) {
    configurePort("MEGA128_1", "COM3");
    // The lower-case name names the same port 3 as COM3.
    configurePort("LEDscr1", "com3");
    auto controller =
        bindDevice(controllerDevice, "MEGA128_1", controllerSettings, noticeTo(window));
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(bindDevice(ledScreenDevice, "LEDscr1", "115200,N,8,1", noticeTo(window)), nullptr);

    ASSERT_EQ(services.messageBoxes.size(), 1u);
    EXPECT_EQ(services.messageBoxes[0].caption, "Hi");
    EXPECT_NE(services.messageBoxes[0].text.find("MEGA128_1"), std::string::npos)
        << services.messageBoxes[0].text;
    EXPECT_EQ(devicePort[ledScreenDevice], unboundPort);
    EXPECT_FALSE(deviceOpen(ledScreenDevice));
    EXPECT_EQ(portDevice[3], controllerDevice);
    EXPECT_TRUE(deviceOpen(controllerDevice));

    // A byte on com3 is reported with port 3, so the first device's reader still serves it.
    com3.send("P");
    ASSERT_TRUE(eventually([&] {
        services.pumpSynchronized();
        return !arrivalPorts.empty();
    }));
    EXPECT_EQ(arrivalPorts, std::vector<std::intptr_t>{3});
}

// The first device's port did not open, but the port is still recorded as its: opening it for
// another device would make the first pass the open test with the other's reader.
TEST_F(Binding, APortWhoseOpenFailedIsNotTakenByAnotherDevice) {
    configurePort("MEGA128_1", "COM88");
    configurePort("LEDscr1", "COM88");
    const auto first =
        bindDevice(controllerDevice, "MEGA128_1", controllerSettings, noticeTo(window));
    EXPECT_NE(first, nullptr);
    // Made only after the first bind, so the port could now open for the second device if
    // bindDevice allowed it.
    PseudoTerminal com88(folder, "com88");
    EXPECT_EQ(bindDevice(ledScreenDevice, "LEDscr1", "115200,N,8,1", noticeTo(window)), nullptr);
    // The first box is the failed open for the controller; the second is the refusal of the LED
    // device.
    ASSERT_EQ(services.messageBoxes.size(), 2u);
    EXPECT_EQ(services.messageBoxes[1].caption, "Hi");
    EXPECT_FALSE(deviceOpen(controllerDevice));
    EXPECT_FALSE(deviceOpen(ledScreenDevice));
}

TEST_F(Binding, AnUnreadableSettingsTextIsRaised) {
    configurePort("MEGA128_1", "COM3");
    try {
        // A settings text without data bits and stop bits raises a settingsText error and leaves
        // the device unbound.
        bindDevice(controllerDevice, "MEGA128_1", "57600,N", noticeTo(window));
        ADD_FAILURE() << "no error";
    } catch (const ECommError& error) {
        EXPECT_EQ(error.kind, CommErrorKind::settingsText);
    }
    EXPECT_EQ(devicePort[controllerDevice], unboundPort);
}

// The main window binds both devices at start, writes through their readers and ends them.
TEST_F(Binding, MainWindowBindsWritesAndEndsBothReaders) {
    configurePort("MEGA128_1", "com3");
    configurePort("LEDscr1", "COM05");
    auto app = std::make_unique<Application>("inspline");
    // Binds both devices while creating the forms, and sets MainForm.
    createLineForms(*app);
    TMainForm& form = *MainForm;
    ASSERT_NE(form.controller.reader(), nullptr);
    ASSERT_NE(form.ledReader, nullptr);
    EXPECT_TRUE(deviceOpen(controllerDevice));
    EXPECT_TRUE(deviceOpen(ledScreenDevice));
    EXPECT_EQ(portDevice[3], controllerDevice);
    EXPECT_EQ(portDevice[5], ledScreenDevice);
    EXPECT_EQ(form.ledReader->port().baudRate(), 115200u);

    // The button writes "I" to the controller's port.
    form.Button1Click();
    EXPECT_EQ(com3.receive(1), "I");
    const std::uint8_t frame[] = {0x7F, 0x7F, 0x01};
    form.ledReader->sendBytes(frame, sizeof frame);
    EXPECT_EQ(com05.receive(3), "\x7F\x7F\x01");

    std::vector<std::intptr_t> ports;
    form.onUserMessage = [&](unsigned message, std::uintptr_t, std::intptr_t port) {
        EXPECT_EQ(message, deviceArrival);
        ports.push_back(port);
    };
    com05.send("L");
    ASSERT_TRUE(eventually([&] {
        services.pumpSynchronized();
        return !ports.empty();
    }));
    EXPECT_EQ(ports, std::vector<std::intptr_t>{5});
    // The arrived byte waits in the reader's rxPending.
    EXPECT_EQ(form.ledReader->rxPending, std::vector<std::uint8_t>{'L'});

    // Both readers wait in their hand-overs when the window goes.
    com3.send("late");
    // Late bytes make each reader start a hand-over. Waiting for started to rise by two makes sure
    // both are waiting when the application is destroyed.
    com05.send("late");
    const int before = services.started;
    ASSERT_TRUE(eventually([&] { return services.started == before + 2; }));
    // Destroying the Application ends both readers.
    app.reset();
    for (const char* name : {"COM3", "COM05"}) {
        TCommPort port;
        port.setPortName(name);
        // The port opens only if its reader released it.
        port.openPort();
        EXPECT_TRUE(port.isOpen()) << name << " released";
    }
}

} // namespace

} // namespace inspline
