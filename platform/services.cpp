/*
 * Holds the one installed backend and supplies the default clock. services() hands out whatever
 * installServices last stored and throws while nothing is stored; the pointer is only stored here,
 * not owned or deleted.
 */
#include "platform/services.h"

#include "platform/exception.h"

#include <chrono>
#include <ctime>

namespace platform {

namespace {
Services* installed = nullptr;
} // namespace

Services& services() {
    if (installed == nullptr) {
        throw Exception("No platform backend is installed");
    }
    return *installed;
}

DateTime Services::now() {
    const auto clock = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(clock);
    const std::tm local = *std::localtime(&seconds);
    // The milliseconds come from the same time point as the seconds, so they match: 5123 ms since
    // the epoch gives 123.
    const auto millisecond =
        std::chrono::duration_cast<std::chrono::milliseconds>(clock.time_since_epoch()).count() %
        1000;
    return {local.tm_year + 1900,
            local.tm_mon + 1,
            local.tm_mday,
            local.tm_hour,
            local.tm_min,
            local.tm_sec,
            static_cast<int>(millisecond)};
}

void installServices(Services* backend) {
    installed = backend;
}

} // namespace platform
