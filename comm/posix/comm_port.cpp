#include "comm/comm_port.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace inspline {

struct TCommPort::LineSettings {
    std::uint32_t baudRate;
    std::uint8_t dataBits;
    std::uint8_t parity;
    std::uint8_t stopBits;
};

// A destructor has no one to report to; the descriptor is released either way.
struct TCommPort::Port {
    Port() = default;
    ~Port() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    Port(const Port&) = delete;
    Port& operator=(const Port&) = delete;

    int fd = -1;
};

std::uint32_t lastSystemError() {
    return static_cast<std::uint32_t>(errno);
}

std::string systemErrorText(std::uint32_t systemError) {
    return std::strerror(static_cast<int>(systemError));
}

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(CommErrorKind kind, const char* call) {
    throw ECommError{kind, lastSystemError(), call};
}

struct Speed {
    std::uint32_t baud;
    speed_t code;
};

constexpr Speed speeds[] = {
    {50, B50},       {75, B75},         {110, B110},       {134, B134},       {150, B150},
    {200, B200},     {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600}};

const Speed* speedOf(std::uint32_t baud) {
    for (const Speed& s : speeds) {
        if (s.baud == baud) {
            return &s;
        }
    }
    return nullptr;
}

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool allDigits(std::string_view text) {
    return !text.empty() && text.size() <= 9 && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
}

// "57600,N,8,1", the form the Windows settings-string parser reads, with the speeds this
// platform can set.
bool parseSettings(const std::string& text, TCommPort::LineSettings& settings) {
    std::vector<std::string_view> fields;
    std::string_view rest(text);
    for (std::size_t comma; (comma = rest.find(',')) != std::string_view::npos;) {
        fields.push_back(trimmed(rest.substr(0, comma)));
        rest.remove_prefix(comma + 1);
    }
    fields.push_back(trimmed(rest));
    if (fields.size() != 4 || !allDigits(fields[0]) || fields[1].size() != 1 ||
        !allDigits(fields[2])) {
        return false;
    }
    const auto baud = static_cast<std::uint32_t>(std::stoul(std::string(fields[0])));
    const auto dataBits = std::stoi(std::string(fields[2]));
    if (speedOf(baud) == nullptr || dataBits < 5 || dataBits > 8) {
        return false;
    }
    static constexpr std::string_view parityLetters = "NOEMS";
    const auto parity = parityLetters.find(
        static_cast<char>(std::toupper(static_cast<unsigned char>(fields[1][0]))));
    if (parity == std::string_view::npos) {
        return false;
    }
    std::uint8_t stop;
    if (fields[3] == "1") {
        stop = stopBits::one;
    } else if (fields[3] == "1.5") {
        stop = stopBits::oneAndHalf;
    } else if (fields[3] == "2") {
        stop = stopBits::two;
    } else {
        return false;
    }
    settings = {baud, static_cast<std::uint8_t>(dataBits), static_cast<std::uint8_t>(parity), stop};
    return true;
}

// The folder whose links name the ports: Wine's own convention, so that the same pseudo-
// terminals serve the Windows build under Wine and this one.
std::filesystem::path portFolder() {
    if (const char* dir = std::getenv("INSPLINE_PORT_DIR")) {
        return dir;
    }
    if (const char* prefix = std::getenv("WINEPREFIX")) {
        return std::filesystem::path(prefix) / "dosdevices";
    }
    return {};
}

// COMn is the link comn of the port folder, else the n-th serial device of the system; any
// other name names no device.
std::string devicePath(const std::string& name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::filesystem::path folder = portFolder();
    std::error_code error;
    if (!folder.empty() && !lower.empty() &&
        std::filesystem::exists(std::filesystem::symlink_status(folder / lower, error))) {
        return folder / lower;
    }
    const std::string_view digits =
        std::string_view(lower).substr(std::min<std::size_t>(3, lower.size()));
    if (lower.starts_with("com") && allDigits(digits)) {
        const long n = std::stol(std::string(digits));
        if (n >= 1) {
            return "/dev/ttyS" + std::to_string(n - 1);
        }
    }
    return {};
}

// False for a parity code the port does not know, as the platform refuses it on Windows.
bool applyLineSettings(termios& attributes, const TCommPort::LineSettings& settings) {
    if (settings.parity > parity::space) {
        errno = EINVAL;
        return false;
    }
    const speed_t speed = speedOf(settings.baudRate)->code;
    cfsetispeed(&attributes, speed);
    cfsetospeed(&attributes, speed);
    static constexpr tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    attributes.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
    attributes.c_cflag |= sizes[settings.dataBits - 5] | CREAD | CLOCAL;
    switch (settings.parity) {
    case parity::odd:
        attributes.c_cflag |= PARENB | PARODD;
        break;
    case parity::even:
        attributes.c_cflag |= PARENB;
        break;
    case parity::mark:
        attributes.c_cflag |= PARENB | CMSPAR | PARODD;
        break;
    case parity::space:
        attributes.c_cflag |= PARENB | CMSPAR;
        break;
    default:
        break;
    }
    if (settings.stopBits != stopBits::one) {
        attributes.c_cflag |= CSTOPB;
    }
    // Bytes pass unchanged, as on a Windows port; the flow control settings (IXON, IXOFF,
    // CRTSCTS) stay as the port had them.
    attributes.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL);
    attributes.c_oflag &= ~OPOST;
    attributes.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    attributes.c_cc[VMIN] = 0;
    attributes.c_cc[VTIME] = 0;
    return true;
}

int remainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

// Waits for the descriptor to become ready; false when the time ran out.
bool await(int fd, short events, int milliseconds, CommErrorKind kind) {
    pollfd p{fd, events, 0};
    while (true) {
        const int ready = ::poll(&p, 1, milliseconds);
        if (ready > 0) {
            return true;
        }
        if (ready == 0) {
            return false;
        }
        if (errno != EINTR) {
            fail(kind, "poll");
        }
    }
}

} // namespace

TCommPort::TCommPort()
    : lineSettings_(
          std::make_unique<LineSettings>(LineSettings{9600, 8, parity::none, stopBits::two})),
      port_(std::make_unique<Port>()) {}

TCommPort::~TCommPort() = default;

void TCommPort::setLineSettings(const std::string& text) {
    if (open_) {
        fail(CommErrorKind::portOpen, "");
    }
    // The number the Windows parser leaves for a text it refuses.
    errno = EINVAL;
    if (!parseSettings(text, *lineSettings_)) {
        fail(CommErrorKind::settingsText, "");
    }
}

void TCommPort::setParity(std::uint8_t code) {
    const std::uint8_t previous = lineSettings_->parity;
    lineSettings_->parity = code;
    if (!open_) {
        return;
    }
    const int fd = port_->fd;
    termios attributes{};
    if (::tcgetattr(fd, &attributes) != 0 || !applyLineSettings(attributes, *lineSettings_) ||
        ::tcsetattr(fd, TCSANOW, &attributes) != 0) {
        const int systemError = errno;
        lineSettings_->parity = previous;
        throw ECommError{CommErrorKind::setParity, static_cast<std::uint32_t>(systemError),
                         "tcsetattr"};
    }
}

void TCommPort::openPort() {
    if (open_) {
        return;
    }
    const std::string path = devicePath(portName_);
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        fail(CommErrorKind::open, "open");
    }
    auto closeAndFail = [fd](CommErrorKind kind, const char* call) {
        const int systemError = errno;
        ::close(fd);
        throw ECommError{kind, static_cast<std::uint32_t>(systemError), call};
    };
    // Not shared, as a Windows port: the lock keeps out every opening that asks for it, ours
    // included; TIOCEXCL the other programs (root excepted). A file that is no terminal fails
    // between the two, reading its line settings.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        closeAndFail(CommErrorKind::open, "flock");
    }
    termios attributes{};
    if (::tcgetattr(fd, &attributes) != 0) {
        closeAndFail(CommErrorKind::getState, "tcgetattr");
    }
    if (::ioctl(fd, TIOCEXCL) != 0) {
        closeAndFail(CommErrorKind::open, "ioctl(TIOCEXCL)");
    }
    if (!applyLineSettings(attributes, *lineSettings_) ||
        ::tcsetattr(fd, TCSANOW, &attributes) != 0) {
        closeAndFail(CommErrorKind::setState, "tcsetattr");
    }
    // The driver's buffers have no size to set here; the timeouts are kept by the reads and
    // writes below.
    timeouts_ = openTimeouts;
    port_->fd = fd;
    open_ = true;
}

// The descriptor is released even when close reports an error, so the port counts as closed.
void TCommPort::closePort() {
    if (!open_) {
        return;
    }
    const int fd = std::exchange(port_->fd, -1);
    open_ = false;
    if (::close(fd) != 0) {
        fail(CommErrorKind::close, "close");
    }
}

// Ends with success when the write time runs out, as a Windows write does.
int TCommPort::writeBytes(const void* bytes, std::uint32_t count) {
    checkPort();
    const int fd = port_->fd;
    const auto deadline = Clock::now() + std::chrono::milliseconds(
                                             timeouts_.writeTotalConstant +
                                             std::uint64_t{timeouts_.writeTotalMultiplier} * count);
    const auto* next = static_cast<const std::uint8_t*>(bytes);
    std::uint32_t left = count;
    while (left > 0) {
        const ssize_t written = ::write(fd, next, left);
        if (written > 0) {
            next += written;
            left -= static_cast<std::uint32_t>(written);
        } else if (written < 0 && errno != EAGAIN && errno != EINTR) {
            fail(CommErrorKind::write, "write");
        } else if (!await(fd, POLLOUT, remainingMs(deadline), CommErrorKind::write)) {
            break;
        }
    }
    return 1;
}

// Waits at most the total read time for the first byte and the interval time for each
// further one, as a Windows read with these timeouts does.
std::uint32_t TCommPort::readBytes(void* buffer, std::uint32_t count) {
    checkPort();
    const int fd = port_->fd;
    const auto deadline = Clock::now() + std::chrono::milliseconds(
                                             timeouts_.readTotalConstant +
                                             std::uint64_t{timeouts_.readTotalMultiplier} * count);
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    std::uint32_t got = 0;
    while (got < count) {
        const ssize_t n = ::read(fd, bytes + got, count - got);
        if (n > 0) {
            got += static_cast<std::uint32_t>(n);
            continue;
        }
        if (n == 0) {
            break;
        }
        if (errno != EAGAIN && errno != EINTR) {
            fail(CommErrorKind::read, "read");
        }
        const int wait = got == 0 ? remainingMs(deadline)
                                  : std::min<int>(remainingMs(deadline),
                                                  static_cast<int>(timeouts_.readInterval));
        if (!await(fd, POLLIN, wait, CommErrorKind::read)) {
            break;
        }
    }
    if (got < count) {
        bytes[got] = 0;
    }
    return got;
}

std::uint32_t TCommPort::bytesWaiting() {
    checkPort();
    int waiting = 0;
    if (::ioctl(port_->fd, FIONREAD, &waiting) != 0) {
        fail(CommErrorKind::status, "ioctl(FIONREAD)");
    }
    return static_cast<std::uint32_t>(waiting);
}

void TCommPort::purgeReceive() {
    checkPort();
    if (::tcflush(port_->fd, TCIFLUSH) != 0) {
        fail(CommErrorKind::purge, "tcflush");
    }
}

std::uint32_t TCommPort::baudRate() const {
    return lineSettings_->baudRate;
}

std::uint8_t TCommPort::dataBits() const {
    return lineSettings_->dataBits;
}

std::uint8_t TCommPort::parityCode() const {
    return lineSettings_->parity;
}

std::uint8_t TCommPort::stopBitsCode() const {
    return lineSettings_->stopBits;
}

} // namespace inspline
