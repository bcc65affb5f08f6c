/*
 * Tests LedFrameDecoder, which turns a byte stream into LedEvent values, each a decoded LedFrame
 * or a LedStreamError. As frameBytes builds it, a frame is eight 0x7F sync bytes, an address byte,
 * the marker 55 AA 55 AA, then the upper and lower bitmaps sized by LedGeometry. feed accepts any
 * slice of the stream and holds an unfinished frame between calls; flush reports whatever is held.
 * split sorts events into frames and errors in order, and litPixels reads lit pixels back, a set
 * bit meaning dark.
 */
#include "tools/linesim/led_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace {

using linesim::LedErrorKind;
using linesim::LedEvent;
using linesim::LedFrame;
using linesim::LedFrameDecoder;
using linesim::LedGeometry;
using linesim::LedLine;
using linesim::LedStreamError;
using Bytes = std::vector<std::uint8_t>;
using Pixel = std::pair<unsigned, unsigned>;

const Bytes sync(8, 0x7F);

Bytes darkBitmap(const LedGeometry& geometry) {
    // Every bit set, so no pixel is lit.
    return Bytes(geometry.bitmapBytes(), 0xFF);
}

// Both writes of one frame, as the program sends them.
Bytes frameBytes(std::uint8_t address, const Bytes& upper, const Bytes& lower) {
    // With the default geometry's 256-byte bitmaps this gives 8 + 5 + 256 + 256 = 525 bytes.
    Bytes bytes = sync;
    bytes.insert(bytes.end(), {address, 0x55, 0xAA, 0x55, 0xAA});
    bytes.insert(bytes.end(), upper.begin(), upper.end());
    bytes.insert(bytes.end(), lower.begin(), lower.end());
    return bytes;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Split {
    std::vector<LedFrame> frames;
    std::vector<LedStreamError> errors;
};

// Keeps each kind in stream order; any event that is not a frame is taken as an error.
Split split(const std::vector<LedEvent>& events) {
    Split result;
    for (const LedEvent& event : events) {
        if (const auto* frame = std::get_if<LedFrame>(&event))
            result.frames.push_back(*frame);
        else
            result.errors.push_back(std::get<LedStreamError>(event));
    }
    return result;
}

// Only the shown columns are scanned, so padding bits at the end of a row never count as pixels.
std::set<Pixel> litPixels(const LedFrame& frame, LedLine line) {
    std::set<Pixel> lit;
    for (unsigned y = 0; y < frame.geometry.height; ++y)
        for (unsigned x = 0; x < frame.geometry.shownWidth(); ++x)
            if (frame.lit(line, x, y))
                lit.insert({x, y});
    return lit;
}

TEST(LedFrameDecoder, DecodesTheDefaultFrameLeftmostPixelInTheHighBitAndSetBitsDark) {
    const LedGeometry geometry;
    Bytes upper = darkBitmap(geometry);
    Bytes lower = darkBitmap(geometry);
    upper[0] = 0x7F;            // row 0, x 0
    upper[15 * 16 + 15] = 0xFE; // row 15, x 127
    lower[1 * 16 + 1] = 0x00;   // row 1, x 8..15
    const Bytes bytes = frameBytes(1, upper, lower);
    // 8 sync bytes, the address, 4 marker bytes and two bitmaps of 16 rows × 16 bytes.
    ASSERT_EQ(bytes.size(), 525u);

    LedFrameDecoder decoder(geometry);
    const Split result = split(decoder.feed(bytes));

    ASSERT_EQ(result.frames.size(), 1u);
    EXPECT_TRUE(result.errors.empty());
    // Nothing is held once the frame is complete.
    EXPECT_FALSE(decoder.holdsBytes());
    const LedFrame& frame = result.frames[0];
    EXPECT_EQ(frame.address, 1);
    // offset is the stream position of the frame's first sync byte.
    EXPECT_EQ(frame.offset, 0u);
    EXPECT_EQ(litPixels(frame, LedLine::upper), (std::set<Pixel>{{0, 0}, {127, 15}}));
    std::set<Pixel> lowerLit;
    for (unsigned x = 8; x < 16; ++x)
        lowerLit.insert({x, 1});
    EXPECT_EQ(litPixels(frame, LedLine::lower), lowerLit);
}

TEST(LedFrameDecoder, FramesCutIntoAnyReadsDecodeAsWhole) {
    const LedGeometry geometry;
    Bytes upper = darkBitmap(geometry);
    Bytes lower = darkBitmap(geometry);
    for (std::size_t i = 0; i < upper.size(); ++i) {
        // Distinct patterns in each line, so a swap or a shifted byte would show.
        upper[i] = static_cast<std::uint8_t>(i * 7);
        lower[i] = static_cast<std::uint8_t>(0x7F ^ i);
    }
    // The second frame swaps the lines, so each frame must keep its own order.
    const Bytes stream = frameBytes(1, upper, lower) + frameBytes(2, lower, upper);

    // Reads of one byte, of one sync, one short of a frame, exactly a frame and more than two
    // frames.
    for (std::size_t chunk : {1u, 2u, 7u, 8u, 13u, 100u, 524u, 525u, 1000u}) {
        SCOPED_TRACE("reads of " + std::to_string(chunk));
        LedFrameDecoder decoder(geometry);
        Split result;
        for (std::size_t at = 0; at < stream.size(); at += chunk) {
            // The last read may be shorter than chunk.
            const std::size_t size = std::min(chunk, stream.size() - at);
            const Split part = split(decoder.feed(std::span(stream).subspan(at, size)));
            result.frames.insert(result.frames.end(), part.frames.begin(), part.frames.end());
            result.errors.insert(result.errors.end(), part.errors.begin(), part.errors.end());
        }
        EXPECT_TRUE(result.errors.empty());
        ASSERT_EQ(result.frames.size(), 2u);
        EXPECT_EQ(result.frames[0].address, 1);
        EXPECT_EQ(result.frames[0].upper, upper);
        EXPECT_EQ(result.frames[0].lower, lower);
        EXPECT_EQ(result.frames[1].address, 2);
        // 525 is the first frame's length; offsets count from the start of the stream across all
        // feed calls.
        EXPECT_EQ(result.frames[1].offset, 525u);
        EXPECT_EQ(result.frames[1].upper, lower);
        EXPECT_EQ(result.frames[1].lower, upper);
    }
}

TEST(LedFrameDecoder, BytesBeforeAFrameAreReportedOnceAndTheFrameStillDecodes) {
    struct Case {
        const char* name;
        Bytes before;
        std::uint8_t address;
        LedErrorKind kind;
    };
    // Only the last marker byte differs: AB instead of AA.
    const Bytes wrongMarker = sync + Bytes{1, 0x55, 0xAA, 0x55, 0xAB};
    // Where 0x7F runs longer than a sync, the frame starts where a marker fits: one 0x7F before a
    // frame with address 7F makes ten 0x7F bytes before the marker, and only the first is stray.
    const Case cases[] = {
        {"noise", {0x01, 0x02, 0x03}, 1, LedErrorKind::strayBytes},
        {"noise ending in part of a sync", {0x10, 0x7F, 0x7F, 0x7F}, 1, LedErrorKind::strayBytes},
        {"a sync byte before an address of 7F", {0x7F}, 0x7F, LedErrorKind::strayBytes},
        {"a marker without its sync", Bytes(5, 0x7F) + Bytes{1, 0x55, 0xAA, 0x55, 0xAA}, 1,
         LedErrorKind::strayBytes},
        {"a wrong marker", wrongMarker, 1, LedErrorKind::brokenHeader},
        {"a wrong marker, then noise", wrongMarker + Bytes{9, 9}, 1, LedErrorKind::brokenHeader},
        {"a wrong marker after an address of 7F", sync + Bytes{0x7F, 0x55, 0xAA, 0xAA}, 1,
         LedErrorKind::brokenHeader},
        {"a sync without its second write", sync, 1, LedErrorKind::strayBytes},
    };
    const LedGeometry geometry;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes frame = frameBytes(c.address, darkBitmap(geometry), darkBitmap(geometry));
        LedFrameDecoder decoder(geometry);

        const Split result = split(decoder.feed(c.before + frame));

        // However long the run before the frame, it is reported as one error: a wrong marker then
        // two bytes of noise gives one brokenHeader covering 15 bytes.
        ASSERT_EQ(result.errors.size(), 1u);
        EXPECT_EQ(result.errors[0].kind, c.kind);
        EXPECT_EQ(result.errors[0].offset, 0u);
        EXPECT_EQ(result.errors[0].count, c.before.size());
        ASSERT_EQ(result.frames.size(), 1u);
        EXPECT_EQ(result.frames[0].address, c.address);
        EXPECT_EQ(result.frames[0].offset, c.before.size());
    }
}

TEST(LedFrameDecoder, ReportsTheAddressByteAsSent) {
    const LedGeometry geometry;
    // Addresses equal to the sync and marker bytes must still decode as the address.
    for (int address : {0x00, 0x01, 0x55, 0x7F, 0xAA, 0xFF}) {
        SCOPED_TRACE(address);
        LedFrameDecoder decoder(geometry);
        const Split result = split(decoder.feed(frameBytes(
            static_cast<std::uint8_t>(address), darkBitmap(geometry), darkBitmap(geometry))));
        ASSERT_EQ(result.frames.size(), 1u);
        EXPECT_EQ(result.frames[0].address, address);
        EXPECT_TRUE(result.errors.empty());
    }
}

TEST(LedFrameDecoder, AnIdleStreamEndsWhatIsPendingAndDecodingGoesOn) {
    struct Case {
        const char* name;
        std::size_t fed; // bytes of a frame fed before the stream goes idle, after any noise
        Bytes noise;
        LedErrorKind kind;
        std::uint64_t offset;
        std::size_t count;
    };
    const Case cases[] = {
        {"half a frame", 300, {}, LedErrorKind::shortFrame, 0, 300},
        {"all but the last byte", 524, {}, LedErrorKind::shortFrame, 0, 524},
        {"only the sync", 8, {}, LedErrorKind::shortFrame, 0, 8},
        {"noise, then part of a header", 10, {4, 5}, LedErrorKind::shortFrame, 2, 10},
        {"part of a sync", 5, {}, LedErrorKind::strayBytes, 0, 5},
    };
    const LedGeometry geometry;
    const Bytes frame = frameBytes(3, darkBitmap(geometry), darkBitmap(geometry));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LedFrameDecoder decoder(geometry);
        // Even noise is not reported before flush; it is held with the partial frame.
        Split early = split(decoder.feed(c.noise + Bytes(frame.begin(), frame.begin() + c.fed)));
        EXPECT_TRUE(early.frames.empty());
        EXPECT_TRUE(early.errors.empty());
        EXPECT_TRUE(decoder.holdsBytes());

        const Split idle = split(decoder.flush());

        ASSERT_FALSE(idle.errors.empty());
        const LedStreamError& last = idle.errors.back();
        EXPECT_EQ(last.kind, c.kind);
        EXPECT_EQ(last.offset, c.offset);
        EXPECT_EQ(last.count, c.count);
        // With noise before a partial header, flush gives two errors: one for the noise, then the
        // short frame at offset 2. Five 0x7F bytes are not yet a sync, so all of them are one
        // stray run.
        EXPECT_EQ(idle.errors.size(),
                  c.noise.empty() || c.kind == LedErrorKind::strayBytes ? 1u : 2u);
        // flush empties the decoder, so the next whole frame decodes with no error left over.
        EXPECT_FALSE(decoder.holdsBytes());
        const Split after = split(decoder.feed(frame));
        ASSERT_EQ(after.frames.size(), 1u);
        EXPECT_EQ(after.frames[0].address, 3);
        EXPECT_TRUE(after.errors.empty());
    }
}

TEST(LedFrameDecoder, OtherGeometriesSizeTheFrameAndIgnoreRowPadding) {
    // 100 pixels send 150 bytes a line but only 12 whole bytes a row: 6 bytes of padding.
    for (const LedGeometry geometry : {LedGeometry{64, 8}, LedGeometry{100, 12}}) {
        SCOPED_TRACE(std::to_string(geometry.width) + " x " + std::to_string(geometry.height));
        // All bits cleared, then only the row bytes set dark, so any padding byte read as pixels
        // would show as lit.
        Bytes upper(geometry.bitmapBytes(), 0x00);
        std::fill_n(upper.begin(), geometry.rowBytes() * geometry.height, 0xFF);
        const std::size_t lastRow = (geometry.height - 1) * geometry.rowBytes();
        // Clearing the low bit of the last row's last byte lights its rightmost shown pixel, x 95
        // for 100 × 12.
        upper[lastRow + geometry.rowBytes() - 1] = 0xFE;
        const Bytes lower = darkBitmap(geometry);
        const Bytes stream = frameBytes(1, upper, lower) + frameBytes(2, lower, lower);
        // frameBytes() covers the header and both bitmaps, padding included.
        ASSERT_EQ(stream.size(), 2 * geometry.frameBytes());
        LedFrameDecoder decoder(geometry);

        const Split result = split(decoder.feed(stream));

        EXPECT_TRUE(result.errors.empty());
        ASSERT_EQ(result.frames.size(), 2u);
        EXPECT_EQ(litPixels(result.frames[0], LedLine::upper),
                  (std::set<Pixel>{{geometry.shownWidth() - 1, geometry.height - 1}}));
        EXPECT_TRUE(litPixels(result.frames[0], LedLine::lower).empty());
        EXPECT_EQ(result.frames[1].address, 2);
    }
}

} // namespace
