#pragma once

#include <array>
#include <cstdint>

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
