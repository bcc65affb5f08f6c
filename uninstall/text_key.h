#pragma once

#include <array>

namespace uninstall {

// What a text is: its kind character is the first byte of its key.
enum class TextKind : char {
    string = 's', // numbered strings
    dialog = '$', // dialog captions and control texts, scale factors, writing direction
};

// Eight lowercase hexadecimal digits and a NUL.
using TextKey = std::array<char, 9>;

// The key of a text in a language file: the CRC-32 of the kind character, the context (none
// when null) and the text.
TextKey textKey(TextKind kind, const char* context, const char* text);

} // namespace uninstall
