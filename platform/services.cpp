#include "platform/services.h"

#include "platform/exception.h"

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

void installServices(Services* backend) {
    installed = backend;
}

} // namespace platform
