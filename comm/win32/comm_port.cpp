#include "comm/comm_port.h"

#include "platform/win32/scoped_win.h"

#include <windows.h>

#include <utility>

namespace inspline {

struct TCommPort::LineSettings {
    DCB dcb;
};

// A destructor has no one to report to; the handle is released either way.
struct TCommPort::Port {
    platform::win32::ScopedHandle handle;
};

std::uint32_t lastSystemError() {
    return GetLastError();
}

std::string systemErrorText(std::uint32_t systemError) {
    char* buffer = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, systemError, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
    if (length == 0) {
        return "system error " + std::to_string(systemError);
    }
    std::string text(buffer, length);
    LocalFree(buffer);
    // The system's texts end with a line break.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

namespace {

[[noreturn]] void fail(CommErrorKind kind, const char* call) {
    throw ECommError{kind, lastSystemError(), call};
}

} // namespace

TCommPort::TCommPort()
    : lineSettings_(std::make_unique<LineSettings>()), port_(std::make_unique<Port>()) {
    DCB& dcb = lineSettings_->dcb;
    dcb = DCB{};
    dcb.DCBlength = sizeof(DCB);
    dcb.BaudRate = CBR_9600;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = TWOSTOPBITS;
    static_assert(sizeof(DCB) == 28);
}

TCommPort::~TCommPort() = default;

void TCommPort::setLineSettings(const std::string& text) {
    if (open_) {
        fail(CommErrorKind::portOpen, "");
    }
    if (!BuildCommDCBA(text.c_str(), &lineSettings_->dcb)) {
        fail(CommErrorKind::settingsText, "BuildCommDCB");
    }
}

void TCommPort::setParity(std::uint8_t code) {
    DCB& dcb = lineSettings_->dcb;
    const BYTE previous = dcb.Parity;
    dcb.Parity = code;
    if (open_ && !SetCommState(port_->handle.get(), &dcb)) {
        const DWORD systemError = GetLastError();
        dcb.Parity = previous;
        throw ECommError{CommErrorKind::setParity, systemError, "SetCommState"};
    }
}

void TCommPort::openPort() {
    if (open_) {
        return;
    }
    DCB& dcb = lineSettings_->dcb;
    const DWORD baudRate = dcb.BaudRate;
    const BYTE byteSize = dcb.ByteSize;
    const BYTE parityCode = dcb.Parity;
    const BYTE stopBitsCode = dcb.StopBits;

    // Through the device namespace: "COM10" and above open only as "\\.\COM10", and the
    // lower ones open that way as well.
    const std::string device = "\\\\.\\" + portName_;
    // A failure below closes the handle as the error leaves, after it took the system's number.
    platform::win32::ScopedHandle handle(CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE,
                                                     0, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!handle) {
        fail(CommErrorKind::open, "CreateFile");
    }
    if (!GetCommState(handle.get(), &dcb)) {
        fail(CommErrorKind::getState, "GetCommState");
    }
    // Only these come from the settings text; flow control and the special characters stay
    // as the port had them.
    dcb.BaudRate = baudRate;
    dcb.ByteSize = byteSize;
    dcb.Parity = parityCode;
    dcb.StopBits = stopBitsCode;
    if (!SetCommState(handle.get(), &dcb)) {
        fail(CommErrorKind::setState, "SetCommState");
    }
    if (!SetupComm(handle.get(), receiveBufferSize, transmitBufferSize)) {
        fail(CommErrorKind::setupBuffers, "SetupComm");
    }
    timeouts_ = openTimeouts;
    COMMTIMEOUTS timeouts{timeouts_.readInterval, timeouts_.readTotalMultiplier,
                          timeouts_.readTotalConstant, timeouts_.writeTotalMultiplier,
                          timeouts_.writeTotalConstant};
    if (!SetCommTimeouts(handle.get(), &timeouts)) {
        fail(CommErrorKind::setTimeouts, "SetCommTimeouts");
    }
    port_->handle = std::move(handle);
    open_ = true;
}

// The handle counts as released even when closing reports an error, as that of a device that
// is gone does, so that the port can be opened again.
void TCommPort::closePort() {
    if (!open_) {
        return;
    }
    const HANDLE handle = port_->handle.release();
    open_ = false;
    if (!CloseHandle(handle)) {
        fail(CommErrorKind::close, "CloseHandle");
    }
}

int TCommPort::writeBytes(const void* bytes, std::uint32_t count) {
    checkPort();
    DWORD written = 0;
    if (!WriteFile(port_->handle.get(), bytes, count, &written, nullptr)) {
        fail(CommErrorKind::write, "WriteFile");
    }
    return 1;
}

std::uint32_t TCommPort::readBytes(void* buffer, std::uint32_t count) {
    checkPort();
    DWORD read = 0;
    if (!ReadFile(port_->handle.get(), buffer, count, &read, nullptr)) {
        fail(CommErrorKind::read, "ReadFile");
    }
    if (read < count) {
        static_cast<std::uint8_t*>(buffer)[read] = 0;
    }
    return read;
}

std::uint32_t TCommPort::bytesWaiting() {
    checkPort();
    DWORD errors = 0;
    COMSTAT status{};
    if (!ClearCommError(port_->handle.get(), &errors, &status)) {
        fail(CommErrorKind::status, "ClearCommError");
    }
    return status.cbInQue;
}

void TCommPort::purgeReceive() {
    checkPort();
    if (!PurgeComm(port_->handle.get(), PURGE_RXCLEAR)) {
        fail(CommErrorKind::purge, "PurgeComm");
    }
}

std::uint32_t TCommPort::baudRate() const {
    return lineSettings_->dcb.BaudRate;
}

std::uint8_t TCommPort::dataBits() const {
    return lineSettings_->dcb.ByteSize;
}

std::uint8_t TCommPort::parityCode() const {
    return lineSettings_->dcb.Parity;
}

std::uint8_t TCommPort::stopBitsCode() const {
    return lineSettings_->dcb.StopBits;
}

} // namespace inspline
