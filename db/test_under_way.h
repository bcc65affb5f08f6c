#pragma once

#include "platform/date_time.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace inspline {

// The test the line is at: its plate (in the code page of the booking), its time and its plan
// position, -1 while it is being booked.
struct TestUnderWay {
    std::string plate;
    platform::DateTime time;
    std::int32_t position = -1;

    bool operator==(const TestUnderWay&) const = default;
};

// The test under way, kept in `test.underway` of a folder from its booking to its end, so that
// a program killed or cut from its power knows at its next start which test it cut off. Each
// version is written beside, put on the disk and renamed over the last, as the results journal
// puts its records there, so the file holds the old version or the new one whole; a checksum
// tells a file that was damaged otherwise.
class TestUnderWayFile {
public:
    explicit TestUnderWayFile(const std::filesystem::path& folder)
        : path_(folder / "test.underway") {}

    struct Reading {
        enum class Found { none, whole, damaged } found = Found::none;
        TestUnderWay test;
        // What is wrong with a damaged file.
        std::string reason;
    };
    Reading read() const;
    // Throws platform::Exception when the test cannot be put on the disk; the file then holds
    // the version before.
    void write(const TestUnderWay& test) const;
    // No test under way; throws platform::Exception when the file cannot be deleted.
    void clear() const;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace inspline
