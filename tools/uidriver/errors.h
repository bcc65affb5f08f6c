#pragma once

#include <stdexcept>
#include <string>

namespace uidriver {

// Exit status 1: what was looked for is missing, a condition does not hold, or time ran out.
struct Failure : std::runtime_error {
    explicit Failure(const std::wstring& message);
};

// Exit status 2: the command line is wrong.
struct UsageError : std::runtime_error {
    explicit UsageError(const std::wstring& message);
};

} // namespace uidriver
