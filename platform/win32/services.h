#pragma once

#include "platform/services.h"
#include "platform/win32/registry.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace platform::win32 {

// The real backend: one window per form and per control, the Windows message loop.
class Win32Services : public Services {
public:
    Win32Services();
    ~Win32Services() override;

    void realize(Form& form) override;
    void run() override;
    void quit() override;
    int messageBox(const std::string& text, const std::string& caption, unsigned style) override;
    void sleep(unsigned milliseconds) override;
    void synchronize(const std::function<void()>& call) override;
    void post(std::function<void()> call) override;
    void serveUntil(const std::function<bool()>& done) override;
    void sendMessage(Form& form, unsigned message, std::uintptr_t wParam,
                     std::intptr_t lParam) override;

    Registry& registry() override { return registry_; }
    std::unique_ptr<SettingsFile> openSettingsFile(const std::string& path) override;
    // GDI into a 32-bit DIB section (gdi_text.cpp).
    void drawText(Bitmap& picture, int x, int y, const std::string& text, const Font& font,
                  Color textColor, Color background) override;

    // Runs the synchronised calls that are waiting; on the user-interface thread.
    void serveSynchronized();

private:
    // A synchronised call points at its caller's function, which waits for done; a queued
    // one owns its function and is deleted once it has run.
    struct PendingCall {
        const std::function<void()>* call;
        bool done = false;
        std::function<void()> owned;
    };
    unsigned long uiThread_;
    void* syncWindow_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<PendingCall*> pending_;
    int nextCreationOrder_ = 1;
    Win32Registry registry_;
};

} // namespace platform::win32
