/*
 * Holds the platform-independent part of the serial port: the checks of the port's own open state,
 * the text write built on writeBytes, and the wording of an ECommError. The state checks throw
 * with an empty call, so their message is only the kind's description. An error that names a
 * failed system call also gets that call and the system's text.
 */
#include "comm/comm_port.h"

#include <cstring>

namespace inspline {

// The platform files hold everything that touches the port itself.

void TCommPort::setPortName(const std::string& name) {
    // The name can change only while the port is closed; an open port raises portOpen and keeps
    // its old name.
    if (open_) {
        throw ECommError{CommErrorKind::portOpen, lastSystemError()};
    }
    portName_ = name;
}

void TCommPort::writeText(const char* text) {
    // strlen stops at the first NUL, so the text must be NUL-terminated and nothing after that
    // byte is written.
    writeBytes(text, static_cast<std::uint32_t>(std::strlen(text)));
}

void TCommPort::checkPort() {
    if (!open_) {
        throw ECommError{CommErrorKind::portNotOpen, lastSystemError()};
    }
}

namespace {

const char* describe(CommErrorKind kind) {
    switch (kind) {
    case CommErrorKind::setParity:
        return "cannot set the parity";
    case CommErrorKind::portOpen:
        return "the port is open";
    case CommErrorKind::portNotOpen:
        return "the port is not open";
    case CommErrorKind::open:
        return "cannot open the port";
    case CommErrorKind::write:
        return "cannot write to the port";
    case CommErrorKind::read:
        return "cannot read from the port";
    case CommErrorKind::close:
        return "cannot close the port";
    case CommErrorKind::purge:
        return "cannot empty the receive queue";
    case CommErrorKind::getState:
        return "cannot read the line settings";
    case CommErrorKind::setState:
        return "cannot set the line settings";
    case CommErrorKind::setupBuffers:
        return "cannot set the buffer sizes";
    case CommErrorKind::setTimeouts:
        return "cannot set the timeouts";
    case CommErrorKind::status:
        return "cannot read the port's status";
    case CommErrorKind::settingsText:
        return "the line settings text is not valid";
    }
    // Reached only for a value outside the listed kinds, such as a code cast to CommErrorKind from
    // a raw number.
    return "serial port error";
}

} // namespace

std::string ECommError::message() const {
    std::string text = describe(kind);
    // For example, portNotOpen from checkPort gives just "the port is not open", with no call or
    // system text.
    if (*call != '\0') {
        text += " (" + std::string(call) + ": " + systemErrorText(systemError) + ")";
    }
    return text;
}

} // namespace inspline
