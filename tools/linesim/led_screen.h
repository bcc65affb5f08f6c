#pragma once

#include "tools/linesim/device.h"
#include "tools/linesim/led_frame.h"
#include "tools/linesim/pseudo_terminal.h"

#include <filesystem>
#include <fstream>
#include <optional>

namespace linesim {

struct LedScreenSettings {
    LedGeometry geometry;
    std::optional<std::filesystem::path> out; // frame files go here when set
    std::optional<std::filesystem::path> timestamps;
    unsigned scale = 4;
    std::chrono::milliseconds idle{100};
    std::optional<std::uint64_t> frameLimit;
};

// The LED guidance screen: decodes the frames the program sends, writes each as a picture and
// a text preview, prints a line per frame on stdout and each malformed run on stderr.
class LedScreen : public Device {
public:
    explicit LedScreen(LedScreenSettings settings);

    const std::string& slavePath() const { return terminal_.slavePath(); }
    std::uint64_t frames() const { return frames_; }
    std::uint64_t malformed() const { return malformed_; }

    std::string name() const override { return "led"; }
    int terminal() const override { return terminal_.master(); }
    void received(std::span<const std::uint8_t> bytes, Clock::time_point now) override;
    std::optional<Clock::time_point> wakeAt() const override;
    void tick(Clock::time_point now) override;
    bool done() const override;
    void finish() override;
    std::string summary() const override;

private:
    void handle(const std::vector<LedEvent>& events);
    void show(const LedFrame& frame);

    LedScreenSettings settings_;
    PseudoTerminal terminal_;
    LedFrameDecoder decoder_;
    Clock::time_point lastByte_{};
    // Wall-clock time of the last read, as other programs on the host see it.
    std::chrono::system_clock::time_point lastByteWall_{};
    std::ofstream timestamps_;
    std::uint64_t frames_ = 0;
    std::uint64_t malformed_ = 0;
};

} // namespace linesim
