#include "comm/device_table.h"

#include "comm/background_comm_thread.h"
#include "comm/port_number.h"
#include "config/registry_settings.h"
#include "platform/services.h"

namespace inspline {

namespace {

template <class T, std::size_t N> constexpr std::array<T, N> filled(T value) {
    std::array<T, N> table{};
    table.fill(value);
    return table;
}

std::string deviceKey(int d) {
    switch (d) {
    case controllerDevice:
        return "MEGA128_1";
    case ledScreenDevice:
        return "LEDscr1";
    default:
        return "device " + std::to_string(d);
    }
}

// The device other than d that holds port p, or -1.
int otherDeviceOn(std::int32_t p, int d) {
    for (int e = 0; e < static_cast<int>(devicePort.size()); ++e) {
        if (e != d && devicePort[e] == p) {
            return e;
        }
    }
    return -1;
}

void refuse(int d, const std::string& name, const std::string& why) {
    platform::services().messageBox(deviceKey(d) + " is set to " + name + ", " + why +
                                        ". The device stays without a port.",
                                    "Hi", platform::mb::ok);
}

} // namespace

std::array<std::int32_t, 50> devicePort = filled<std::int32_t, 50>(unboundPort);
std::array<std::int32_t, 100> portDevice{};
std::array<std::uint8_t, 100> portClosed = filled<std::uint8_t, 100>(1);

bool deviceOpen(int d) {
    return portClosed[devicePort[d]] == 0;
}

std::unique_ptr<TBackgroundCommThread>
bindDevice(int d, const std::string& valueName, const std::string& settings, ReaderNotice notice) {
    auto reader = std::make_unique<TBackgroundCommThread>(std::move(notice));
    const std::string name = readPortName(valueName);
    reader->configure(name, settings);
    const std::optional<std::int32_t> p = portNumberOfName(name);
    if (!p || *p < 1 || *p > 99) {
        return nullptr;
    }
    // Port 59 marks a device without a port: opening it would clear portClosed[59] and let
    // every unbound device pass the open test.
    if (*p == unboundPort) {
        refuse(d, name, "the port number that marks a device without a port");
        return nullptr;
    }
    // A second device on a port would take over its arrivals while the first keeps passing
    // the open test with the second's reader destroyed.
    if (const int other = otherDeviceOn(*p, d); other >= 0) {
        refuse(d, name, "the port of " + deviceKey(other));
        return nullptr;
    }
    devicePort[d] = *p;
    portDevice[*p] = d;
    if (reader->openAndStart()) {
        portClosed[*p] = 0;
    }
    return reader;
}

} // namespace inspline
