/*
 * An in-memory LanguageFileSource for tests: seek moves a read position within the held bytes, and
 * read copies from that position, or fails once it has reached failFrom.
 */
#pragma once

#include "uninstall/language_resources.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace uninstall {

// A language file held in memory; reads from failFrom on fail.
class MemoryFile : public LanguageFileSource {
public:
    explicit MemoryFile(std::string bytes, std::int64_t failFrom = -1)
        : bytes_(std::move(bytes)), failFrom_(failFrom) {}

    bool seek(std::int64_t offset) override {
        if (offset < 0 || offset > std::int64_t(bytes_.size()))
            return false;
        position_ = offset;
        return true;
    }

    // Fails only when the read starts at or past failFrom, so a read begun earlier still copies
    // bytes beyond it; at the end it returns 0, and a negative failFrom never fails.
    int read(char* buffer, int size) override {
        if (failFrom_ >= 0 && position_ >= failFrom_)
            return -1;
        const auto count = std::min<std::int64_t>(size, std::int64_t(bytes_.size()) - position_);
        std::memcpy(buffer, bytes_.data() + position_, std::size_t(count));
        position_ += count;
        return int(count);
    }

private:
    std::string bytes_;
    std::int64_t failFrom_;
    std::int64_t position_ = 0;
};

} // namespace uninstall
