#include "comm/comm_port.h"

#include <cstring>

// The platform files hold everything that touches the port itself.

void TCommPort::setPortName(const std::string& name) {
    if (open_) {
        throw ECommError{commError::portOpen, lastSystemError()};
    }
    portName_ = name;
}

void TCommPort::writeText(const char* text) {
    writeBytes(text, static_cast<std::uint32_t>(std::strlen(text)));
}

void TCommPort::checkPort() {
    if (!open_) {
        throw ECommError{commError::portNotOpen, lastSystemError()};
    }
}
