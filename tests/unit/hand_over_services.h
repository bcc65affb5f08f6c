#pragma once

#include "platform/headless/headless_services.h"

#include <atomic>
#include <functional>

// The headless backend, counting the synchronised calls workers have started, so that a test
// knows when a reader waits in its hand-over.
class HandOverServices : public platform::HeadlessServices {
public:
    void synchronize(const std::function<void()>& call) override {
        ++started;
        HeadlessServices::synchronize(call);
    }
    std::atomic<int> started = 0;
};
