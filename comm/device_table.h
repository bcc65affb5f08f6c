#pragma once

#include "comm/background_comm_thread.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace inspline {

// Ties the line's devices (small indices) to serial port numbers (the digits after COM), so
// that an arrival can be routed to its device and a write can check that the port is open.
// Touched only on the user-interface thread.

// Devices that are bound, known by their registry value names.
inline constexpr int controllerDevice = 8; // MEGA128_1, the line controller board
inline constexpr int ledScreenDevice = 12; // LEDscr1, the first LED guidance screen

// The port number of a device without a port. portClosed[unboundPort] is never cleared, so
// an unbound device passes no open test.
inline constexpr std::int32_t unboundPort = 59;

// Port bound to each device, index 0..49.
extern std::array<std::int32_t, 50> devicePort;
// Device bound to each port, index 0..99.
extern std::array<std::int32_t, 100> portDevice;
// Nonzero while the port is not open for its device, index 0..99.
extern std::array<std::uint8_t, 100> portClosed;

// True while device d has a reader whose port is open: the test before every write to the
// device and before every use of its reader.
bool deviceOpen(int d);

// Binds device d to the port named by the registry value valueName (upper-cased) with the
// line settings text settings: the port number is recorded in the tables and the port opened
// by a reader that tells notice of its bytes, its loss and its return. Returns the reader of the
// bound port, none when the device stays unbound. A missing name or one without a port number 1..99
// leaves the device unbound silently; port 59 (the unbound marker) and a port another device has
// are refused with a message to the operator. A port that does not open is reported by the reader,
// stays closed in portClosed and is tried again by the reader, as a lost port. An unreadable
// settings text raises ECommError 19.
std::unique_ptr<TBackgroundCommThread> bindDevice(int d, const std::string& valueName,
                                                  const std::string& settings, ReaderNotice notice);

} // namespace inspline
