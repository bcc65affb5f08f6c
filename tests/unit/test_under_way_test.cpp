#include "db/crc32.h"
#include "db/test_under_way.h"
#include "platform/exception.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace inspline {
namespace {

using Found = TestUnderWayFile::Reading::Found;

const TestUnderWay braking{"B-KX 4127", {2026, 12, 13, 5, 4, 18}, 9};

std::string contentOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Plates are bytes in the booking's code page, whatever they hold; the time is kept in whole
// seconds, the form that finds the test's rows.
TEST(TestUnderWayFile, WhatIsWrittenIsReadBack) {
    const std::vector<TestUnderWay> tests{
        braking,
        {"O'NEIL 7", {2026, 1, 2, 3, 4, 5}, -1},
        {"\xBE\xA9"
         "A 12345",
         {2026, 12, 31, 23, 59, 59},
         32},
        {"plate x\nposition 3", {2027, 2, 28, 0, 0, 0}, 0},
        {"=crc 00000000 ", {2026, 6, 1, 12, 0, 0}, 27},
        {"", {2026, 6, 1, 12, 0, 0}, 1},
    };
    for (const TestUnderWay& test : tests) {
        TempDir dir;
        const TestUnderWayFile file(dir.path());
        file.write(test);
        const TestUnderWayFile::Reading read = TestUnderWayFile(dir.path()).read();
        ASSERT_EQ(read.found, Found::whole) << test.plate << ": " << read.reason;
        EXPECT_EQ(read.test, test) << test.plate;
        EXPECT_FALSE(std::filesystem::exists(file.path().string() + ".new")) << test.plate;
    }
}

TEST(TestUnderWayFile, AFractionOfASecondIsNotKept) {
    TempDir dir;
    const TestUnderWayFile file(dir.path());
    TestUnderWay test = braking;
    test.time.millisecond = 589;
    file.write(test);
    EXPECT_EQ(file.read().test.time, braking.time);
}

// Each version replaces the one before; clearing leaves no test, also when there was none.
TEST(TestUnderWayFile, TheLastVersionCountsUntilCleared) {
    TempDir dir;
    const TestUnderWayFile file(dir.path());
    EXPECT_EQ(file.read().found, Found::none);
    file.clear();
    for (std::int32_t position : {-1, 0, 1, 6, 9, 10, 32}) {
        TestUnderWay test = braking;
        test.position = position;
        file.write(test);
        EXPECT_EQ(file.read().test, test);
    }
    file.clear();
    EXPECT_EQ(file.read().found, Found::none);
    EXPECT_FALSE(std::filesystem::exists(file.path()));
    file.clear();
}

// A program killed between writing a version and renaming it leaves the new one beside: the
// version before still counts, and the next write takes its place.
TEST(TestUnderWayFile, AVersionLeftBesideIsNotTheRecord) {
    TempDir dir;
    const TestUnderWayFile file(dir.path());
    file.write(braking);
    put(file.path().string() + ".new", "crc 0000");
    EXPECT_EQ(file.read().test, braking);
    TestUnderWay parked = braking;
    parked.position = 10;
    file.write(parked);
    EXPECT_EQ(file.read().test, parked);
    EXPECT_FALSE(std::filesystem::exists(file.path().string() + ".new"));
}

// Anything but a whole version, however it came about, is damaged, never a test with wrong
// values: a file cut short at any byte, a changed byte, a foreign or empty file, values that
// check out but make no sense.
TEST(TestUnderWayFile, AFileThatDoesNotCheckOutIsDamaged) {
    TempDir dir;
    const TestUnderWayFile file(dir.path());
    file.write(braking);
    const std::string whole = contentOf(file.path());
    std::vector<std::pair<std::string, std::string>> cases;
    for (std::size_t length = 0; length < whole.size(); ++length) {
        cases.emplace_back("cut at " + std::to_string(length), whole.substr(0, length));
    }
    for (std::size_t at = 0; at < whole.size(); ++at) {
        std::string changed = whole;
        changed[at] = static_cast<char>(changed[at] ^ 0x04);
        cases.emplace_back("byte " + std::to_string(at) + " changed", changed);
    }
    const auto checkedOut = [](const std::string& body) {
        char crc[9];
        std::snprintf(crc, sizeof crc, "%08x", crc32(body));
        return "crc " + std::string(crc) + "\n" + body;
    };
    cases.emplace_back("no such date",
                       checkedOut("time 2026-13-45 05:04:18\nposition 9\nplate A\n"));
    cases.emplace_back("no number",
                       checkedOut("time 2026-12-13 05:04:18\nposition nine\nplate A\n"));
    cases.emplace_back("no plate", checkedOut("time 2026-12-13 05:04:18\nposition 9\n"));
    cases.emplace_back("lines swapped",
                       checkedOut("position 9\ntime 2026-12-13 05:04:18\nplate A\n"));
    cases.emplace_back("text of another program", "[database]\r\njournal=\r\n");
    cases.emplace_back("twice over", whole + whole);
    for (const auto& [what, text] : cases) {
        put(file.path(), text);
        const TestUnderWayFile::Reading read = file.read();
        EXPECT_EQ(read.found, Found::damaged) << what;
        EXPECT_FALSE(read.reason.empty()) << what;
    }
}

// A folder that is not there takes no record: the write says so, naming the file, and the
// reading finds no test.
TEST(TestUnderWayFile, AMissingFolderTakesNoRecord) {
    TempDir dir;
    const TestUnderWayFile file(dir.path() / "no such folder");
    try {
        file.write(braking);
        FAIL() << "written into a missing folder";
    } catch (const platform::Exception& e) {
        EXPECT_NE(e.message().find(file.path().string()), std::string::npos) << e.message();
    }
    EXPECT_EQ(file.read().found, Found::none);
    file.clear();
}

// A write that fails leaves the version before.
TEST(TestUnderWayFile, AFailedWriteLeavesTheVersionBefore) {
    TempDir dir;
    const TestUnderWayFile file(dir.path());
    file.write(braking);
    std::filesystem::create_directory(file.path().string() + ".new");
    std::filesystem::create_directory(file.path().string() + ".new/in the way");
    TestUnderWay parked = braking;
    parked.position = 10;
    EXPECT_THROW(file.write(parked), platform::Exception);
    EXPECT_EQ(file.read().test, braking);
}

} // namespace
} // namespace inspline
