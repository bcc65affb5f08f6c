#pragma once

#include "uninstall/array.h"
#include "uninstall/text_key.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace uninstall {

// Where a language file is read from: the reader only moves and reads.
class LanguageFileSource {
public:
    virtual ~LanguageFileSource() = default;
    // Moves to an offset from the start; false when that fails.
    virtual bool seek(std::int64_t offset) = 0;
    // Reads up to size bytes from the current offset and moves past them; the count, or -1
    // when the read fails.
    virtual int read(char* buffer, int size) = 0;
};

// The message section of the language file "uninstall.lng": the translations of the
// utility's texts, found by the key of each English text.
class LanguageResources {
public:
    static constexpr int searchBlockSize = 8192;
    static constexpr int searchRounds = 64;
    static constexpr int sectionSize = 65536;
    // A line's translation is taken up to here when no line end follows it.
    static constexpr int lastLineLimit = 255;

    // Finds the marker, reads and indexes the section after it. False, with nothing loaded,
    // when the searched range holds no marker or the text buffer cannot be had; a section
    // that cannot be read is loaded empty.
    bool load(LanguageFileSource& file);

    // Sets rightToLeft: from the resource module's "RTL" dialog, else from the language
    // file's writing-direction entry.
    void settleDirection(bool moduleHasRtlDialog);

    bool loaded() const { return text_ != nullptr; }
    bool rightToLeft() const { return rightToLeft_; }

    // Writes the translation of text, or text itself, into destination, cut to
    // destinationSize bytes with the NUL. destination may be text itself; context may be
    // null. A translation is the first line, in file order, of the form key="text": the text
    // runs to the line's last double quote, which only the section's last line may lack.
    void translateText(char* destination, int destinationSize, const char* text,
                       const char* context, TextKind kind) const;

private:
    std::optional<std::string_view> findTranslation(const TextKey& key) const;

    std::unique_ptr<char[]> text_;
    int length_ = 0;
    Array<int> index_;
    bool rightToLeft_ = false;
};

} // namespace uninstall
