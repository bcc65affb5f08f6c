#include "platform/forms/form.h"
#include "platform/forms/timer.h"
#include "platform/headless/headless_services.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace platform;

namespace {

// Answers are taken in order, one per call. The third call finds the queue empty, and the test
// expects idOk for its ok box. Every call is recorded with its text and style, so index 1 is the
// second call.
TEST(HeadlessServices, MessageBoxesAreRecordedAndAnsweredInOrder) {
    HeadlessServices services;
    services.answers = {mb::idYes, mb::idNo};
    EXPECT_EQ(services.messageBox("first?", "Hi", mb::yesNo), mb::idYes);
    EXPECT_EQ(services.messageBox("second?", "Hi", mb::yesNo), mb::idNo);
    EXPECT_EQ(services.messageBox("third", "Hi", mb::ok), mb::idOk);
    ASSERT_EQ(services.messageBoxes.size(), 3u);
    EXPECT_EQ(services.messageBoxes[1].text, "second?");
    EXPECT_EQ(services.messageBoxes[2].style, mb::ok);
}

// Each sleep adds its milliseconds to the virtual clock: 500 + 100 = 600.
TEST(HeadlessServices, SleepAdvancesVirtualTimeOnly) {
    HeadlessServices services;
    services.sleep(500);
    services.sleep(100);
    EXPECT_EQ(services.virtualMilliseconds(), 600u);
}

TEST(HeadlessServices, AWorkerWaitsUntilItsCallIsPumped) {
    HeadlessServices services;
    std::atomic<bool> returned{false};
    int value = 0; // touched by the test thread only, inside the pumped call
    std::thread worker([&] {
        services.synchronize([&] { value = 7; });
        returned = true;
    });
    // The pump returns how many queued calls it ran. While that is 0, the worker's call has not
    // run, so the worker cannot have left synchronize.
    while (services.pumpSynchronized() == 0) {
        EXPECT_FALSE(returned);
        std::this_thread::yield();
    }
    worker.join();
    EXPECT_TRUE(returned);
    EXPECT_EQ(value, 7);
    // The queue is empty once the single call has run.
    EXPECT_EQ(services.pumpSynchronized(), 0);
}

// A queued call does not hold its worker; queued and synchronised calls run in order.
TEST(HeadlessServices, QueuedCallsRunInOrderWithSynchronisedOnes) {
    HeadlessServices services;
    std::vector<int> order; // touched by the test thread only, inside the pumped calls
    std::atomic<bool> queuedFirst{false};
    std::thread worker([&] {
        services.post([&] { order.push_back(1); });
        queuedFirst = true;
        services.synchronize([&] { order.push_back(2); });
        services.post([&] { order.push_back(3); });
    });
    // Waiting here, before any pump, shows that post returned while nothing was serving.
    while (!queuedFirst) {
        std::this_thread::yield();
    }
    EXPECT_TRUE(order.empty()) << "nothing runs before the pump";
    // synchronize returns only after call 2 has run, so the worker may post call 3 after serving
    // stops. The join and the extra pump make sure call 3 runs too.
    services.serveUntil([&] { return order.size() >= 2; });
    worker.join();
    services.pumpSynchronized();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(HeadlessServices, AnErrorOfTheCallReachesTheWorker) {
    HeadlessServices services;
    bool caught = false;
    std::thread worker([&] {
        try {
            services.synchronize([] { throw std::runtime_error("in the call"); });
        } catch (const std::runtime_error&) {
            caught = true;
        }
    });
    std::atomic<bool> done{false};
    // The worker is joined on a second thread because the worker waits for this thread to run its
    // call. Joining it here, before serving, would never finish.
    std::thread watcher([&] {
        worker.join();
        done = true;
    });
    services.serveUntil([&] { return done.load(); });
    watcher.join();
    EXPECT_TRUE(caught);
}

// calls is a plain int because every increment runs on this thread inside serveUntil. The two
// workers' 20 + 20 calls give 40.
TEST(HeadlessServices, ServeUntilServesSeveralWorkersUntilDone) {
    HeadlessServices services;
    int calls = 0;
    std::atomic<int> finished{0};
    std::thread a([&] {
        for (int i = 0; i < 20; ++i) {
            services.synchronize([&] { ++calls; });
        }
        ++finished;
    });
    std::thread b([&] {
        for (int i = 0; i < 20; ++i) {
            services.synchronize([&] { ++calls; });
        }
        ++finished;
    });
    services.serveUntil([&] { return finished == 2; });
    a.join();
    b.join();
    EXPECT_EQ(calls, 40);
}

// Called from the thread that serves the queue, synchronize runs the call before returning, with
// no pump.
TEST(HeadlessServices, OnTheUserInterfaceThreadACallRunsAtOnce) {
    HeadlessServices services;
    bool ran = false;
    services.synchronize([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(HeadlessServices, SendMessageReachesTheFormsHandler) {
    HeadlessServices services;
    Form form("f", "TF");
    unsigned seen = 0;
    std::intptr_t port = 0;
    form.onUserMessage = [&](unsigned message, std::uintptr_t, std::intptr_t lParam) {
        seen = message;
        port = lParam;
    };
    services.sendMessage(form, userMessageBase + 4, 0, 3);
    // The expected 1028 is userMessageBase + 4, so the base is 1024. The lParam of 3 reaches the
    // handler unchanged.
    EXPECT_EQ(seen, 1028u);
    EXPECT_EQ(port, 3);
}

TEST(HeadlessServices, FiringATimerRunsItsHandlerWhileEnabled) {
    Form form("f", "TF");
    Timer timer(form, "Timer1");
    int ticks = 0;
    timer.onTimer = [&] { ++ticks; };
    // fire is static and needs no services. Five firings while enabled give 5 ticks, and the
    // firings after disabling add none.
    HeadlessServices::fire(timer, 5);
    timer.setEnabled(false);
    HeadlessServices::fire(timer, 5);
    EXPECT_EQ(ticks, 5);
}

} // namespace
