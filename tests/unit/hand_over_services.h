#pragma once

#include "platform/headless/headless_services.h"

#include <atomic>
#include <functional>

// The headless backend, counting the calls workers have handed to the user-interface thread,
// so that a test knows when a reader's hand-over waits to be served.
class HandOverServices : public platform::HeadlessServices {
public:
    void synchronize(const std::function<void()>& call) override {
        ++started;
        HeadlessServices::synchronize(call);
    }
    void post(std::function<void()> call) override {
        ++started;
        HeadlessServices::post(std::move(call));
    }
    std::atomic<int> started = 0;
};
