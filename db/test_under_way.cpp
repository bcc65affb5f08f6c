/*
 * Keeps the test under way in a small text file guarded by a CRC. fileText writes a crc line,
 * followed by the time, position and plate lines it covers. parsed checks the CRC and then those
 * lines in that fixed order. write puts the text into a ".new" file beside the real one, syncs it
 * and renames it over the old file. read reports the result as none, whole or damaged.
 */
#include "db/test_under_way.h"

#include "db/crc32.h"
#include "db/file_sync.h"
#include "platform/exception.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

namespace inspline {

namespace {

// "crc XXXXXXXX\n" over the rest: "time T\nposition N\nplate P\n"; the plate runs to the
// file's last line feed, so that no byte of it needs escaping.
constexpr std::string_view crcKey = "crc ";
constexpr std::string_view timeKey = "time ";
constexpr std::string_view positionKey = "position ";
constexpr std::string_view plateKey = "plate ";

// Eight lowercase hex digits; the ninth char holds snprintf's terminator.
std::string crcText(std::string_view body) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", crc32(body));
    return text;
}

std::string fileText(const TestUnderWay& test) {
    const std::string body = std::string(timeKey) +
                             platform::dateTimeText(platform::wholeSeconds(test.time)) + "\n" +
                             std::string(positionKey) + std::to_string(test.position) + "\n" +
                             std::string(plateKey) + test.plate + "\n";
    // The CRC covers only the body and not its own line.
    return std::string(crcKey) + crcText(body) + "\n" + body;
}

// The value of the line at offset that starts with key; offset moves past the line.
std::optional<std::string_view> lineValue(std::string_view text, std::size_t& offset,
                                          std::string_view key) {
    const std::size_t end = text.find('\n', offset);
    // The line must end in a line feed and start with key; on failure offset stays where it was.
    if (end == std::string_view::npos || text.substr(offset, key.size()) != key) {
        return std::nullopt;
    }
    const std::string_view value = text.substr(offset + key.size(), end - offset - key.size());
    offset = end + 1;
    return value;
}

std::optional<TestUnderWay> parsed(std::string_view text) {
    std::size_t offset = 0;
    const std::optional<std::string_view> crc = lineValue(text, offset, crcKey);
    const std::string_view body = text.substr(offset);
    // The body must end in a line feed, since the plate runs to the last one. The CRC is compared
    // as text, so uppercase hex digits fail.
    if (!crc || body.empty() || body.back() != '\n' || *crc != crcText(body)) {
        return std::nullopt;
    }
    const std::optional<std::string_view> time = lineValue(text, offset, timeKey);
    const std::optional<std::string_view> position = lineValue(text, offset, positionKey);
    // Only the plate line's key is checked here; its value may hold line feeds and runs to the
    // text's end.
    if (!time || !position || text.substr(offset, plateKey.size()) != plateKey) {
        return std::nullopt;
    }
    TestUnderWay test;
    const std::optional<platform::DateTime> when = platform::parseDateTime(std::string(*time));
    const auto [at, error] =
        std::from_chars(position->data(), position->data() + position->size(), test.position);
    // "-1" parses; "12x" fails because at stops short of the end.
    if (!when || error != std::errc() || at != position->data() + position->size()) {
        return std::nullopt;
    }
    test.time = *when;
    // The last line feed is dropped: a text ending "plate AB\nC\n" gives the plate "AB\nC".
    test.plate = std::string(
        text.substr(offset + plateKey.size(), text.size() - 1 - offset - plateKey.size()));
    return test;
}

} // namespace

TestUnderWayFile::Reading TestUnderWayFile::read() const {
    std::error_code error;
    const bool there = std::filesystem::exists(path_, error);
    if (error) {
        // A failed existence check counts as a damaged file, with the system's message as the
        // reason.
        return {Reading::Found::damaged, {}, error.message()};
    }
    if (!there) {
        return {};
    }
    std::ifstream in(path_, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A file that could not be opened leaves the stream failed without eof, so this reports
    // "cannot be read".
    if (!in && !in.eof()) {
        return {Reading::Found::damaged, {}, "cannot be read"};
    }
    const std::optional<TestUnderWay> test = parsed(text);
    if (!test) {
        return {Reading::Found::damaged, {}, "does not check out"};
    }
    return {Reading::Found::whole, *test, {}};
}

void TestUnderWayFile::write(const TestUnderWay& test) const {
    const std::filesystem::path fresh = path_.string() + ".new";
    const std::string text = fileText(test);
    // A leftover ".new" from a cut-off write goes first, since openAppendFile appends to whatever
    // is there.
    std::error_code error = removeFile(fresh);
    std::FILE* file = error ? nullptr : openAppendFile(fresh);
    bool written = file != nullptr &&
                   std::fwrite(text.data(), 1, text.size(), file) == text.size() && syncFile(file);
    // The reason is taken before fclose, which may change errno.
    std::string reason = error ? error.message() : std::strerror(errno);
    // A close failure counts only when everything before it had succeeded; otherwise the first
    // reason is kept.
    if (file != nullptr && std::fclose(file) != 0 && written) {
        written = false;
        reason = std::strerror(errno);
    }
    if (written) {
        error = replaceFile(fresh, path_);
        if (!error) {
            return;
        }
        reason = error.message();
    }
    // The ".new" file is removed on every failure; path_ has not been touched and keeps the
    // version before.
    removeFile(fresh);
    throw platform::Exception("cannot keep the test under way in " + path_.string() + ": " +
                              reason);
}

void TestUnderWayFile::clear() const {
    // removeFile treats a missing file as no error, so clearing when no test is under way
    // succeeds.
    if (const std::error_code error = removeFile(path_)) {
        throw platform::Exception("cannot delete " + path_.string() + ": " + error.message());
    }
}

} // namespace inspline
