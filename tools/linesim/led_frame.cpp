/*
 * Splits a byte stream into LED frames. take() keeps bytes in pending_ while they match the header
 * (eight 0x7F sync bytes, an address byte, then the four marker bytes), moves leading bytes that
 * break the match into a run of skipped bytes, and then collects the upper and lower bitmaps. A
 * skipped run is reported as one error when a frame starts or on flush(), which also reports a
 * frame cut short. position_ counts every byte fed, so offsets stay right across feed() calls.
 */
#include "tools/linesim/led_frame.h"

#include <array>
#include <stdexcept>

namespace linesim {
namespace {

constexpr std::uint8_t syncByte = 0x7F;
constexpr std::size_t syncBytes = 8;
constexpr std::size_t addressIndex = syncBytes;
constexpr std::array<std::uint8_t, 4> marker{0x55, 0xAA, 0x55, 0xAA};
// 13 bytes, the same 13 that frameBytes() counts.
constexpr std::size_t headerBytes = syncBytes + 1 + marker.size();

// The address byte at index 8 may hold any value; only a prefix is checked, so a partial header
// still matches.
bool matchesHeaderSoFar(const std::vector<std::uint8_t>& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i < syncBytes && bytes[i] != syncByte)
            return false;
        if (i > addressIndex && bytes[i] != marker[i - addressIndex - 1])
            return false;
    }
    return true;
}

std::string bytesText(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

} // namespace

// For width 128, rowBytes is 16, so pixel (10,1) reads byte 17 with mask 0x20; the pixel is lit
// when that bit is clear.
bool LedFrame::lit(LedLine line, unsigned x, unsigned y) const {
    if (x >= geometry.shownWidth() || y >= geometry.height)
        throw std::out_of_range("pixel outside the screen");
    const auto& bitmap = line == LedLine::upper ? upper : lower;
    const std::uint8_t byte = bitmap.at(y * geometry.rowBytes() + x / 8);
    return (byte & (0x80u >> (x % 8))) == 0;
}

std::string describe(const LedStreamError& error, const LedGeometry& geometry) {
    const std::string at = "offset " + std::to_string(error.offset) + ": ";
    switch (error.kind) {
    case LedErrorKind::strayBytes:
        return at + bytesText(error.count) + " outside a frame";
    case LedErrorKind::brokenHeader:
        return at + "broken header, a sync without the address byte and 55 AA 55 AA; " +
               bytesText(error.count) + " skipped";
    case LedErrorKind::shortFrame:
        return at + "short frame, " + std::to_string(error.count) + " of " +
               bytesText(geometry.frameBytes()) + " before the stream went idle";
    }
    // Reached only by a value outside the listed kinds.
    throw std::logic_error("unknown error kind");
}

LedFrameDecoder::LedFrameDecoder(LedGeometry geometry) : geometry_(geometry) {
    // A width under 8 gives rowBytes 0, so no pixel could be addressed.
    if (geometry_.rowBytes() == 0 || geometry_.height == 0)
        throw std::invalid_argument("the screen needs a width of at least 8 and a height of 1");
}

std::vector<LedEvent> LedFrameDecoder::feed(std::span<const std::uint8_t> bytes) {
    std::vector<LedEvent> events;
    for (std::uint8_t byte : bytes)
        take(byte, events);
    return events;
}

std::vector<LedEvent> LedFrameDecoder::flush() {
    std::vector<LedEvent> events;
    // The stream offset of the first pending byte.
    const std::uint64_t pendingStart = position_ - pending_.size();
    if (inFrame_) {
        events.push_back(LedStreamError{LedErrorKind::shortFrame, frame_.offset,
                                        headerBytes + frame_.upper.size() + frame_.lower.size()});
        inFrame_ = false;
    } else if (pending_.size() >= syncBytes) {
        closeRun(events);
        events.push_back(LedStreamError{LedErrorKind::shortFrame, pendingStart, pending_.size()});
    } else if (!pending_.empty()) {
        if (run_.count == 0)
            run_ = LedStreamError{LedErrorKind::strayBytes, pendingStart, 0};
        run_.count += pending_.size();
    }
    pending_.clear();
    // The run is closed here, so no run is left open after flush.
    closeRun(events);
    return events;
}

void LedFrameDecoder::take(std::uint8_t byte, std::vector<LedEvent>& events) {
    ++position_;
    if (inFrame_) {
        // The upper bitmap fills first, then the lower; the frame is complete once the lower is
        // full.
        auto& line = frame_.upper.size() < geometry_.bitmapBytes() ? frame_.upper : frame_.lower;
        line.push_back(byte);
        if (frame_.lower.size() == geometry_.bitmapBytes()) {
            events.push_back(std::move(frame_));
            inFrame_ = false;
        }
        return;
    }
    pending_.push_back(byte);
    // Dropping from the front lets a header that begins inside a run still be found. With nine
    // sync bytes before the address, the address lands where 0x55 is expected, one sync is dropped
    // and the rest match, so the extra sync becomes a one-byte stray run.
    while (!pending_.empty() && !matchesHeaderSoFar(pending_))
        dropFirstPending();
    if (pending_.size() < headerBytes)
        return;
    closeRun(events);
    // The frame's offset is that of its first sync byte, 13 bytes back.
    frame_ = LedFrame{geometry_, pending_[addressIndex], position_ - headerBytes, {}, {}};
    frame_.upper.reserve(geometry_.bitmapBytes());
    frame_.lower.reserve(geometry_.bitmapBytes());
    pending_.clear();
    inFrame_ = true;
}

// The bytes skipped between two frames form one run. It is a broken header when a whole sync
// among them is followed by something else; sync bytes alone may lead to a frame, so are stray.
void LedFrameDecoder::dropFirstPending() {
    // A new run starts at the position of the byte being dropped.
    if (run_.count == 0) {
        run_ = LedStreamError{LedErrorKind::strayBytes, position_ - pending_.size(), 0};
        syncRun_ = 0;
    }
    if (pending_.front() == syncByte) {
        ++syncRun_;
    } else {
        // Only eight or more syncs followed by another byte make the run a broken header; the
        // single sync dropped in the example above stays stray.
        if (syncRun_ >= syncBytes)
            run_.kind = LedErrorKind::brokenHeader;
        syncRun_ = 0;
    }
    ++run_.count;
    pending_.erase(pending_.begin());
}

void LedFrameDecoder::closeRun(std::vector<LedEvent>& events) {
    if (run_.count == 0)
        return;
    events.push_back(run_);
    run_ = LedStreamError{};
}

} // namespace linesim
