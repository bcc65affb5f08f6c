/*
 * Provides the services without a window system. realize and run do nothing, message boxes are
 * recorded and answered from answers, sleep advances a virtual clock, and drawText records text
 * and paints blocks into the bitmap. Calls from other threads wait in pending_ under mutex_.
 * synchronize blocks until the thread that built this object runs the call in pumpSynchronized or
 * serveUntil; post returns at once.
 */
#include "platform/headless/headless_services.h"

#include "platform/ini_file.h"

#include "platform/forms/bitmap.h"
#include "platform/forms/form.h"
#include "platform/forms/timer.h"

#include <algorithm>
#include <chrono>
#include <memory>

namespace platform {

HeadlessServices::HeadlessServices() : uiThread_(std::this_thread::get_id()) {}

void HeadlessServices::realize(Form&) {}

void HeadlessServices::run() {}

void HeadlessServices::quit() {
    quitRequested_ = true;
}

int HeadlessServices::messageBox(const std::string& text, const std::string& caption,
                                 unsigned style) {
    messageBoxes.push_back({text, caption, style});
    // When no answers are queued, every box answers idOk.
    if (answers.empty()) {
        return mb::idOk;
    }
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

void HeadlessServices::sleep(unsigned milliseconds) {
    // Only the virtual clock moves; the thread does not block.
    virtualMilliseconds_ += milliseconds;
}

void HeadlessServices::synchronize(const std::function<void()>& call) {
    // On the UI thread, running the call directly avoids waiting on itself.
    if (std::this_thread::get_id() == uiThread_) {
        call();
        return;
    }
    // The request lives on this stack and stays valid because the caller waits until done. An
    // exception from the call is carried back and rethrown here.
    Pending request{call, false, nullptr};
    std::unique_lock lock(mutex_);
    pending_.push_back(&request);
    queued_.notify_all();
    finished_.wait(lock, [&] { return request.done; });
    if (request.error) {
        std::rethrow_exception(request.error);
    }
}

void HeadlessServices::post(std::function<void()> call) {
    // A posted request is heap-owned and marked queued, so the pump deletes it after running it.
    auto request = std::make_unique<Pending>(Pending{std::move(call), false, nullptr, true});
    const std::lock_guard lock(mutex_);
    pending_.push_back(request.release());
    queued_.notify_all();
}

int HeadlessServices::pumpSynchronized() {
    int ran = 0;
    std::unique_lock lock(mutex_);
    while (!pending_.empty()) {
        Pending* request = pending_.front();
        pending_.pop_front();
        // The lock is released while a call runs, so the call may itself post or queue more.
        lock.unlock();
        if (request->queued) {
            // A posted call's exception is not caught here and leaves the pump.
            const std::unique_ptr<Pending> owned(request);
            ++ran;
            owned->call();
            lock.lock();
            continue;
        }
        try {
            request->call();
        } catch (...) {
            request->error = std::current_exception();
        }
        lock.lock();
        request->done = true;
        finished_.notify_all();
        ++ran;
    }
    return ran;
}

void HeadlessServices::serveUntil(const std::function<bool()>& done) {
    while (true) {
        pumpSynchronized();
        if (done()) {
            return;
        }
        // done() may turn true without a call being queued (a worker ending), so look again
        // after a short while even when nothing arrives.
        std::unique_lock lock(mutex_);
        queued_.wait_for(lock, std::chrono::milliseconds(1), [this] { return !pending_.empty(); });
    }
}

void HeadlessServices::sendMessage(Form& form, unsigned message, std::uintptr_t wParam,
                                   std::intptr_t lParam) {
    form.userMessage(message, wParam, lParam);
}

void HeadlessServices::fire(Timer& timer, int times) {
    for (int i = 0; i < times; ++i) {
        timer.fire();
    }
}

std::unique_ptr<SettingsFile> HeadlessServices::openSettingsFile(const std::string& path) {
    return std::make_unique<IniFile>(IniFile::load(path));
}

void HeadlessServices::drawText(Bitmap& picture, int x, int y, const std::string& text,
                                const Font& font, Color textColor, Color background) {
    drawnTexts.push_back({text, x, y, font, textColor, background});
    // Each character colours one pixel column from y to y+font.height, clipped to the picture. For
    // example, x=-2 with "abc" skips 'a' and 'b' and draws 'c' at column 0, and spaces take the
    // background colour.
    const long long top = std::max(y, 0);
    const long long bottom =
        std::min<long long>(static_cast<long long>(y) + font.height, picture.height());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const long long column = static_cast<long long>(x) + static_cast<long long>(i);
        if (column < 0) {
            continue;
        }
        if (column >= picture.width()) {
            break;
        }
        for (long long row = top; row < bottom; ++row) {
            picture.setPixel(static_cast<int>(column), static_cast<int>(row),
                             text[i] == ' ' ? background : textColor);
        }
    }
}

} // namespace platform
