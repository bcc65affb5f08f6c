#pragma once

#include "platform/headless/memory_registry.h"
#include "platform/services.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

class Timer;

// The test backend: no windows, message boxes recorded and answered by the test, virtual
// time, and synchronised calls queued until the test thread pumps them. The thread that
// creates it is the user-interface thread.
class HeadlessServices : public Services {
public:
    struct MessageBoxCall {
        std::string text;
        std::string caption;
        unsigned style;
    };

    HeadlessServices();

    void realize(Form& form) override;
    // Tests drive the events themselves, so there is no loop to run.
    void run() override;
    void quit() override;
    bool quitRequested() const { return quitRequested_; }

    // Recorded; answered from answers front first, mb::idOk when none is queued.
    int messageBox(const std::string& text, const std::string& caption, unsigned style) override;
    std::vector<MessageBoxCall> messageBoxes;
    std::deque<int> answers;

    // Advances the virtual clock only.
    void sleep(unsigned milliseconds) override;
    std::uint64_t virtualMilliseconds() const { return virtualMilliseconds_; }

    // The test's clock; sleep does not move it.
    DateTime now() override { return clock; }
    DateTime clock{2026, 3, 14, 9, 26, 53, 589};

    // From a worker: queued until the test thread pumps, then returns (or rethrows what the
    // call threw). On the user-interface thread: runs at once.
    void synchronize(const std::function<void()>& call) override;
    // Queued until the test thread pumps; what the call throws comes out of the pump.
    void post(std::function<void()> call) override;
    // Runs the queued calls; returns how many ran.
    int pumpSynchronized();
    void serveUntil(const std::function<bool()>& done) override;

    void sendMessage(Form& form, unsigned message, std::uintptr_t wParam,
                     std::intptr_t lParam) override;

    // The test's registry, empty until the test writes to it.
    Registry& registry() override { return memoryRegistry; }
    MemoryRegistry memoryRegistry;
    // Read with our own reader.
    std::unique_ptr<SettingsFile> openSettingsFile(const std::string& path) override;

    struct DrawTextCall {
        std::string text;
        int x;
        int y;
        Font font;
        Color textColor;
        Color background;
    };
    // Recorded. Stands in for glyphs with a pattern a test can predict: every byte is a cell
    // one pixel wide and font.height pixels tall, byte i at column x + i, in textColor unless
    // the byte is a blank, then in background.
    void drawText(Bitmap& picture, int x, int y, const std::string& text, const Font& font,
                  Color textColor, Color background) override;
    std::vector<DrawTextCall> drawnTexts;

    // n periods of the timer elapse.
    static void fire(Timer& timer, int times);

private:
    struct Pending {
        std::function<void()> call;
        bool done = false;
        std::exception_ptr error;
        // Queued with post: nobody waits, the pump deletes it.
        bool queued = false;
    };

    std::thread::id uiThread_;
    bool quitRequested_ = false;
    std::uint64_t virtualMilliseconds_ = 0;
    std::mutex mutex_;
    std::condition_variable queued_;
    std::condition_variable finished_;
    std::deque<Pending*> pending_;
};

} // namespace platform
