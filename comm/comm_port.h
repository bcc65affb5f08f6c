#pragma once

#include <cstdint>
#include <memory>
#include <string>

// What a serial port operation raised: our code and the system's error number at that moment.
// A plain value, outside the framework's error family, so that only code that asks for it
// catches it.
struct ECommError {
    std::uint8_t error;
    std::uint32_t systemError;
};

// The read and write timeouts of an open port, in milliseconds.
struct CommTimeouts {
    std::uint32_t readInterval;
    std::uint32_t readTotalMultiplier;
    std::uint32_t readTotalConstant;
    std::uint32_t writeTotalMultiplier;
    std::uint32_t writeTotalConstant;
};

// Parity codes of the line settings.
namespace parity {
inline constexpr std::uint8_t none = 0;
inline constexpr std::uint8_t odd = 1;
inline constexpr std::uint8_t even = 2;
inline constexpr std::uint8_t mark = 3;
inline constexpr std::uint8_t space = 4;
} // namespace parity

// Stop-bit codes of the line settings.
namespace stopBits {
inline constexpr std::uint8_t one = 0;
inline constexpr std::uint8_t oneAndHalf = 1;
inline constexpr std::uint8_t two = 2;
} // namespace stopBits

// A serial port opened exclusively, with blocking operations on the calling thread. Every
// failure is thrown as an ECommError; the port never shows anything itself. One file per
// platform implements it: the Windows serial API, or termios.
class TCommPort {
public:
    TCommPort();
    ~TCommPort();
    TCommPort(const TCommPort&) = delete;
    TCommPort& operator=(const TCommPort&) = delete;

    void setPortName(const std::string& name);
    // "57600,N,8,1": baud rate, parity letter, data bits, stop bits.
    void setLineSettings(const std::string& text);
    void setParity(std::uint8_t code);

    void openPort();
    void closePort();

    // The bytes up to the terminating NUL, in one write call.
    void writeText(const char* text);
    int writeBytes(const void* bytes, std::uint32_t count);
    // One read of up to count bytes; when fewer arrive a 0 byte follows the last one read.
    std::uint32_t readBytes(void* buffer, std::uint32_t count);
    // Bytes in the driver's receive queue; also clears the port's error state.
    std::uint32_t bytesWaiting();
    void purgeReceive();
    void checkPort();

    bool isOpen() const { return open_; }
    const std::string& portName() const { return portName_; }
    const CommTimeouts& timeouts() const { return timeouts_; }
    std::uint32_t baudRate() const;
    std::uint8_t dataBits() const;
    std::uint8_t parityCode() const;
    std::uint8_t stopBitsCode() const;

    // The platform's record of the line settings.
    struct LineSettings;

private:
    bool open_ = false;
    CommTimeouts timeouts_{};
    std::string portName_ = "COM88";
    std::unique_ptr<LineSettings> lineSettings_;
    std::intptr_t handle_ = -1;
};

// The platform's last-error number, as an ECommError carries it.
std::uint32_t lastSystemError();

// Error codes of ECommError.
namespace commError {
inline constexpr std::uint8_t setParity = 4;
inline constexpr std::uint8_t portOpen = 6;
inline constexpr std::uint8_t portNotOpen = 7;
inline constexpr std::uint8_t open = 8;
inline constexpr std::uint8_t write = 9;
inline constexpr std::uint8_t read = 10;
inline constexpr std::uint8_t close = 11;
inline constexpr std::uint8_t purge = 12;
inline constexpr std::uint8_t getState = 14;
inline constexpr std::uint8_t setState = 15;
inline constexpr std::uint8_t setupBuffers = 16;
inline constexpr std::uint8_t setTimeouts = 17;
inline constexpr std::uint8_t status = 18;
inline constexpr std::uint8_t settingsText = 19;
} // namespace commError

// Driver buffer sizes and timeouts every port is opened with.
inline constexpr std::uint32_t receiveBufferSize = 0x8000;
inline constexpr std::uint32_t transmitBufferSize = 0x2400;
inline constexpr CommTimeouts openTimeouts{15, 1, 250, 1, 250};
