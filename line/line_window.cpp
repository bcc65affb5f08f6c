#include "line/line_window.h"

#include "platform/exception.h"

namespace inspline {

namespace {

class NoWindow final : public LineWindow {
public:
    void showMainWindow() override {}
    void bringMainWindowBack() override {}
    void testEnded() override {}
    LineSession& session() override { return session_; }
    void testBooked(const std::string&, const platform::DateTime&) override {}
    void startTest(BookedTest) override {}
    void advanceStep() override {}
    void reenterStep() override {}
    void noteForTechnician(const std::string&) override {}
    void showBookingStatus(const std::string&) override {}
    // With no window to report it to, the message of the unstored result is thrown to the caller
    // instead.
    void resultNotStored(const std::string&, const std::string& message) override {
        throw platform::Exception(message);
    }
    void sendToBoard(const std::string&) override {}
    bool boardAway() const override { return false; }
    std::string boardPortName() const override { return {}; }

private:
    LineSession session_;
};

NoWindow noWindow;
LineWindow* current = &noWindow;

} // namespace

LineWindow& lineWindow() {
    return *current;
}

void setLineWindow(LineWindow* window) {
    current = window != nullptr ? window : &noWindow;
}

} // namespace inspline
