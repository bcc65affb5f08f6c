/*
 * LedScreen is a Device that feeds the bytes read from its pseudo-terminal into the frame decoder
 * and acts on the events the decoder returns. received stamps the time of the last byte. wakeAt
 * and tick let an idle pause of settings.idle flush a partly received frame, and finish flushes
 * whatever is left at the end. Each complete frame gets the next number, starting at 1; that
 * number names its files and appears in its stdout line. Once frameLimit frames have been shown,
 * done() is true and later bytes and events are ignored.
 */
#include "tools/linesim/led_screen.h"

#include "tools/linesim/led_picture.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <stdexcept>

namespace linesim {
namespace {

std::string frameFileStem(std::uint64_t number) {
    char stem[32];
    // The number is padded to at least four digits: frame 7 gives "frame-0007" and frame 12345
    // gives "frame-12345".
    std::snprintf(stem, sizeof stem, "frame-%04llu", static_cast<unsigned long long>(number));
    return stem;
}

void writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    // Closing before the check makes a failure to flush the buffered text show up in the stream
    // state.
    file.close();
    if (!file)
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace

LedScreen::LedScreen(LedScreenSettings settings)
    : settings_(std::move(settings)), decoder_(settings_.geometry) {
    if (settings_.out)
        std::filesystem::create_directories(*settings_.out);
    if (settings_.timestamps) {
        // Each run starts with an empty timestamp file.
        timestamps_.open(*settings_.timestamps, std::ios::trunc);
        if (!timestamps_)
            throw std::runtime_error("cannot write " + settings_.timestamps->string());
    }
}

void LedScreen::received(std::span<const std::uint8_t> bytes, Clock::time_point now) {
    if (done())
        return;
    lastByte_ = now;
    // The monotonic time drives the idle timer, and the wall-clock time is what the timestamp file
    // records.
    lastByteWall_ = std::chrono::system_clock::now();
    handle(decoder_.feed(bytes));
}

std::optional<Clock::time_point> LedScreen::wakeAt() const {
    // With no partial bytes held there is nothing for a pause to end; otherwise the wake time is
    // one idle span after the last byte.
    if (done() || !decoder_.holdsBytes())
        return std::nullopt;
    return lastByte_ + settings_.idle;
}

void LedScreen::tick(Clock::time_point now) {
    // tick may come early or late, so it flushes only once a full idle span has passed since the
    // last byte.
    if (now - lastByte_ >= settings_.idle)
        handle(decoder_.flush());
}

bool LedScreen::done() const {
    return settings_.frameLimit && frames_ >= *settings_.frameLimit;
}

void LedScreen::finish() {
    if (!done())
        handle(decoder_.flush());
}

std::string LedScreen::summary() const {
    return "frames " + std::to_string(frames_) + " malformed " + std::to_string(malformed_);
}

// Events after the frame limit are left alone: the screen has stopped listening.
void LedScreen::handle(const std::vector<LedEvent>& events) {
    for (const LedEvent& event : events) {
        // Checked for each event, because showing one frame can reach the limit partway through a
        // batch.
        if (done())
            return;
        if (const auto* frame = std::get_if<LedFrame>(&event)) {
            show(*frame);
            continue;
        }
        const auto& error = std::get<LedStreamError>(event);
        // One error event can stand for several malformed units, so its count is added rather than
        // 1.
        malformed_ += error.count;
        std::cerr << "linesim: led: " << describe(error, settings_.geometry) << std::endl;
    }
}

void LedScreen::show(const LedFrame& frame) {
    // The count goes up first, so numbering starts at 1 and the file names and the stdout line
    // share it.
    ++frames_;
    if (timestamps_.is_open()) {
        const auto since1970 =
            std::chrono::duration_cast<std::chrono::microseconds>(lastByteWall_.time_since_epoch());
        // The recorded time belongs to the read that completed the frame, written in microseconds.
        timestamps_ << since1970.count() << std::endl;
        if (!timestamps_)
            throw std::runtime_error("cannot write " + settings_.timestamps->string());
    }
    if (settings_.out) {
        const std::filesystem::path stem = *settings_.out / frameFileStem(frames_);
        uidriver::writePng(stem.string() + ".png", renderPicture(frame, settings_.scale));
        writeText(stem.string() + ".txt", textPreview(frame));
    }
    // The address is widened to unsigned so it prints as a number.
    std::cout << "frame " << frames_ << " address " << unsigned{frame.address} << " malformed "
              << malformed_ << std::endl;
}

} // namespace linesim
