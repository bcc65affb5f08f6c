/*
 * Reads the translation section of a language file and looks texts up in it by an eight-character
 * key. load finds the marker, reads up to sectionSize bytes from there, resolves escapes, turns
 * line ends into form feeds, then indexes each line start and sorts the index by key.
 * findTranslation binary-searches that index, translateText copies a translation or the original
 * text into a caller's buffer, and settleDirection depends on translateText, so it only reads a
 * translation once load has run.
 */
#include "uninstall/language_resources.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <optional>

namespace uninstall {

namespace {

constexpr char marker[] = "***messages**";
constexpr int markerLength = sizeof marker - 1;
// Blocks overlap by this much, so a marker across a block boundary is found in the next.
constexpr int blockOverlap = 16;
// Room behind the section, as the reader has always kept.
constexpr int sectionSlack = 1024;
constexpr int keyLength = 8;
constexpr char formFeed = '\f';

std::optional<std::int64_t> findMarker(LanguageFileSource& file) {
    std::array<char, LanguageResources::searchBlockSize> block;
    std::int64_t position = 0;
    for (int round = 0; round < LanguageResources::searchRounds; ++round) {
        if (!file.seek(position))
            return std::nullopt;
        const int count = file.read(block.data(), static_cast<int>(block.size()));
        if (count < blockOverlap)
            return std::nullopt;
        // Offsets closer than blockOverlap to the read's end are left to the next block, which
        // starts that many bytes earlier: with 4096 bytes read, offsets 0 to 4080 are tested and
        // the next read begins at position plus 4080.
        for (int i = 0; i <= count - blockOverlap; ++i)
            if (std::memcmp(block.data() + i, marker, markerLength) == 0)
                return position + i;
        position += count - blockOverlap;
    }
    return std::nullopt;
}

char escaped(char c) {
    switch (c) {
    case '"':
        return '"';
    case '\\':
        return '\\';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    default:
        return 0;
    }
}

// Resolves the escapes and turns line ends into form feeds, in place; the new length.
int processSection(char* text) {
    int write = 0;
    for (int read = 0; text[read] != 0;) {
        const char c = text[read];
        // Only the five known escapes are resolved, and any other backslash stays as it is;
        // text[read + 1] is at worst the terminator.
        if (c == '\\' && escaped(text[read + 1]) != 0) {
            text[write++] = escaped(text[read + 1]);
            read += 2;
            continue;
        }
        // Both bytes of CR LF become form feeds, so a run of them separates lines and the indexing
        // below finds the line start after the run.
        text[write++] = (c == '\r' || c == '\n') ? formFeed : c;
        ++read;
    }
    text[write] = 0;
    return write;
}

bool keyBefore(const char* a, const char* b) {
    return std::strncmp(a, b, keyLength) < 0;
}

// The text of a line of the form key="text", or none for any other line.
std::optional<std::string_view> translationOn(const char* line) {
    if (line[keyLength] != '=' || line[keyLength + 1] != '"')
        return std::nullopt;
    const char* from = line + keyLength + 2;
    const char* lineEnd = std::strchr(from, formFeed);
    const std::string_view rest(
        from, lineEnd ? std::size_t(lineEnd - from)
                      : std::min(std::strlen(from), std::size_t(LanguageResources::lastLineLimit)));
    // The last quote on the line closes the text, so inner quotes survive: on ABCDEFGH="a"b" the
    // text is a"b. Without a closing quote only the section's last line counts, cut to
    // lastLineLimit.
    const std::size_t quote = rest.rfind('"');
    if (quote != std::string_view::npos)
        return rest.substr(0, quote);
    if (lineEnd)
        return std::nullopt;
    return rest;
}

void copyCut(char* destination, int destinationSize, const char* text) {
    if (destination == text)
        return;
    const std::size_t length = std::min(std::strlen(text), std::size_t(destinationSize - 1));
    std::memmove(destination, text, length);
    destination[length] = 0;
}

} // namespace

bool LanguageResources::load(LanguageFileSource& file) {
    const std::optional<std::int64_t> markerAt = findMarker(file);
    if (!markerAt)
        return false;
    std::unique_ptr<char[]> text(new (std::nothrow) char[sectionSize + sectionSlack]);
    if (!text)
        return false;
    // A failed seek or read yields -1, which the clamp turns into an empty section.
    int count = file.seek(*markerAt) ? file.read(text.get(), sectionSize) : -1;
    // The section ends with the bytes read, not with whatever the buffer held before.
    count = std::clamp(count, 0, sectionSize);
    text[count] = 0;
    length_ = processSection(text.get());

    index_ = Array<int>();
    // Offset 0 holds the marker line and is not indexed; stopping keyLength short of the end gives
    // each indexed line its eight key bytes and the '=' after them before the terminator.
    for (int k = 1; k < length_ - keyLength; ++k)
        if (text[k - 1] == formFeed && text[k] != formFeed)
            index_.append(k);
    const char* base = text.get();
    // Lines of the same key stay in file order, so the first of them is found first.
    std::stable_sort(index_.begin(), index_.end(),
                     [base](int a, int b) { return keyBefore(base + a, base + b); });
    text_ = std::move(text);
    return true;
}

void LanguageResources::settleDirection(bool moduleHasRtlDialog) {
    if (moduleHasRtlDialog) {
        rightToLeft_ = true;
        return;
    }
    std::array<char, 512> direction;
    translateText(direction.data(), static_cast<int>(direction.size()), "LTR", "LTR",
                  TextKind::dialog);
    // Anything but exactly RTL as the translation of LTR, or no translation at all, leaves the
    // text left-to-right.
    rightToLeft_ = std::strcmp(direction.data(), "RTL") == 0;
}

std::optional<std::string_view> LanguageResources::findTranslation(const TextKey& key) const {
    const char* text = text_.get();
    // lower_bound finds the first line whose key is not below the wanted one; lines with that key
    // are tried in file order and the first well-formed one is returned.
    for (const int *found = std::lower_bound(
             index_.begin(), index_.end(), key.data(),
             [text](int offset, const char*wanted) { return keyBefore(text + offset, wanted); });
         found != index_.end() && std::strncmp(text + *found, key.data(), keyLength) == 0; ++found)
        if (const std::optional<std::string_view> translation = translationOn(text + *found))
            return translation;
    return std::nullopt;
}

void LanguageResources::translateText(char* destination, int destinationSize, const char* text,
                                      const char* context, TextKind kind) const {
    if (destinationSize <= 0)
        return;
    const std::optional<std::string_view> translation =
        loaded() ? findTranslation(textKey(kind, context, text)) : std::nullopt;
    if (!translation) {
        copyCut(destination, destinationSize, text);
        return;
    }
    const std::size_t count = std::min(translation->size(), std::size_t(destinationSize - 1));
    std::memmove(destination, translation->data(), count);
    destination[count] = 0;
}

} // namespace uninstall
