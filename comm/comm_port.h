#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace inspline {

// What went wrong in a serial port operation. The values are the codes the serial layer has
// always reported, which callers and logs may rely on.
enum class CommErrorKind : std::uint8_t {
    setParity = 4,
    portOpen = 6,    // the operation needs a closed port
    portNotOpen = 7, // the operation needs an open port
    open = 8,
    write = 9,
    read = 10,
    close = 11,
    purge = 12,
    getState = 14,
    setState = 15,
    setupBuffers = 16,
    setTimeouts = 17,
    status = 18,
    settingsText = 19,
};

// What a serial port operation raised: the kind, the system call that failed and the system's
// error number at that moment. A plain value, outside the framework's error family, so that
// only code that asks for it catches it.
struct ECommError {
    CommErrorKind kind;
    std::uint32_t systemError;
    // Empty when the port refused the operation itself, in its own state.
    const char* call = "";

    // "cannot open the port (CreateFile: Access is denied.)", in the system's words.
    std::string message() const;
};

// The system's text for one of its error numbers.
std::string systemErrorText(std::uint32_t systemError);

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
    // The platform's handle of the port while it is open, closed when it goes.
    struct Port;

private:
    bool open_ = false;
    CommTimeouts timeouts_{};
    std::string portName_ = "COM88";
    std::unique_ptr<LineSettings> lineSettings_;
    // Made with the port object and kept for its whole life, open or not.
    std::unique_ptr<Port> port_;
};

// The platform's last-error number, as an ECommError carries it.
std::uint32_t lastSystemError();

// Driver buffer sizes and timeouts every port is opened with.
inline constexpr std::uint32_t receiveBufferSize = 0x8000;
inline constexpr std::uint32_t transmitBufferSize = 0x2400;
inline constexpr CommTimeouts openTimeouts{15, 1, 250, 1, 250};

} // namespace inspline
