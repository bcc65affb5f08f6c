#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace linesim {

// The screen's pixel size. A width that is no multiple of 8 still sends height * width / 8
// bytes per line, but only width / 8 whole bytes per row carry pixels; the rest is padding.
struct LedGeometry {
    unsigned width = 128;
    unsigned height = 16;

    std::size_t rowBytes() const { return width / 8; }
    std::size_t bitmapBytes() const { return std::size_t{width} * height / 8; }
    unsigned shownWidth() const { return static_cast<unsigned>(rowBytes() * 8); }
    // Sync, address, the four marker bytes and both bitmaps.
    std::size_t frameBytes() const { return 13 + 2 * bitmapBytes(); }
};

enum class LedLine { upper, lower };

// One complete frame as it arrived: the address byte and both raw bitmaps.
struct LedFrame {
    LedGeometry geometry;
    std::uint8_t address = 0;
    std::uint64_t offset = 0; // stream position of its first sync byte
    std::vector<std::uint8_t> upper;
    std::vector<std::uint8_t> lower;

    // A set bit is a dark pixel; the leftmost pixel of a byte is its most significant bit.
    bool lit(LedLine line, unsigned x, unsigned y) const;
};

enum class LedErrorKind {
    strayBytes,   // bytes outside any frame
    brokenHeader, // bytes including a sync not followed by the address byte and 55 AA 55 AA
    shortFrame,   // the stream went idle inside a frame
};

// A run of bytes that belongs to no frame. For a short frame, count is what arrived of it.
struct LedStreamError {
    LedErrorKind kind = LedErrorKind::strayBytes;
    std::uint64_t offset = 0;
    std::size_t count = 0;
};

std::string describe(const LedStreamError& error, const LedGeometry& geometry);

using LedEvent = std::variant<LedFrame, LedStreamError>;

// Splits a byte stream into frames, however the bytes are cut into reads. Whatever is not part
// of a frame is reported once, as one error per run of bytes, when the run ends.
class LedFrameDecoder {
public:
    explicit LedFrameDecoder(LedGeometry geometry);

    std::vector<LedEvent> feed(std::span<const std::uint8_t> bytes);

    // The stream went idle or ended: a frame still in progress is short, pending bytes are stray.
    std::vector<LedEvent> flush();

    // True while bytes wait for the rest of a frame or the end of a run of stray bytes.
    bool holdsBytes() const { return inFrame_ || !pending_.empty() || run_.count > 0; }

private:
    void take(std::uint8_t byte, std::vector<LedEvent>& events);
    void dropFirstPending();
    void closeRun(std::vector<LedEvent>& events);

    LedGeometry geometry_;
    std::uint64_t position_ = 0;
    std::vector<std::uint8_t> pending_; // a header prefix while hunting for a frame
    LedStreamError run_;                // the skipped run being collected; count 0 when none
    std::size_t syncRun_ = 0;           // sync bytes at the end of that run
    bool inFrame_ = false;
    LedFrame frame_;
};

} // namespace linesim
