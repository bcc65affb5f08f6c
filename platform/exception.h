#pragma once

#include <string>

namespace platform {

// The framework's error family: what escapes an event handler as one of these is shown in the
// standard error box and the program goes on.
class Exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    virtual ~Exception() = default;
    const std::string& message() const { return message_; }

private:
    std::string message_;
};

} // namespace platform
