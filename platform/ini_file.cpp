/*
 * Parses a settings file into sections of key and value pairs, kept in file order, and answers
 * lookups from them. load reads the whole file as bytes and hands its text to parse; read then
 * searches the parsed sections, comparing names with case folding of A to Z only.
 */
#include "platform/ini_file.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace platform {

namespace {

bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string trimmed(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && blank(text[begin])) {
        ++begin;
    }
    while (end > begin && blank(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // Only A to Z are folded, so bytes outside that range must match exactly.
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

} // namespace

IniFile IniFile::load(const std::string& path) {
    std::string native = path;
#ifndef _WIN32
    // The program builds Windows paths; a native run reads the same file.
    std::replace(native.begin(), native.end(), '\\', '/');
#endif
    std::ifstream in(native, std::ios::binary);
    if (!in) {
        return {};
    }
    return parse(std::string(std::istreambuf_iterator<char>(in), {}));
}

IniFile IniFile::parse(const std::string& text) {
    IniFile file;
    std::size_t at = 0;
    while (at < text.size()) {
        // A line ends at CR or at LF, so CR LF yields an empty line between the two, which the
        // blank-line check below skips.
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = trimmed(text.substr(at, end - at));
        at = end + 1;
        if (line.empty() || line[0] == ';') {
            continue;
        }
        if (line[0] == '[') {
            // The name runs to the last ']' on the line, or to its end when there is none: "[ Main
            // ] x" gives "Main". Every header starts a new section, even one whose name was seen
            // before.
            const std::size_t close = line.rfind(']');
            const std::string name =
                line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
            file.sections_.push_back({trimmed(name), {}});
            continue;
        }
        if (file.sections_.empty()) {
            file.sections_.push_back({});
        }
        // The key is what precedes the first '=', so "a=b=c" gives key a and value b=c; a line
        // without '=' is ignored.
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        file.sections_.back().entries.push_back(
            {trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1))});
    }
    return file;
}

std::optional<std::string> IniFile::read(const std::string& section, const std::string& key) const {
    const std::string wanted = trimmed(section);
    // Only the first section with a matching name is searched: within it the first matching key
    // wins, and when none matches the lookup ends without trying later sections of the same name.
    for (const Section& s : sections_) {
        if (!sameName(s.name, wanted)) {
            continue;
        }
        for (const Entry& e : s.entries) {
            if (!sameName(e.key, key)) {
                continue;
            }
            const std::string& v = e.value;
            // A value wrapped in matching double or single quotes loses them, so "'x '" gives "x "
            // with its inner blank kept.
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
                return v.substr(1, v.size() - 2);
            }
            return v;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace platform
