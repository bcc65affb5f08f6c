/*
 * Derives a text's lookup key from a CRC-32 of its kind, its optional context and its text.
 */
#include "uninstall/text_key.h"

#include "uninstall/crc32.h"

#include <cstdio>
#include <cstring>

namespace uninstall {

TextKey textKey(TextKind kind, const char* context, const char* text) {
    const char kindCharacter = static_cast<char>(kind);
    std::uint32_t state = crc32Update(crc32Start, &kindCharacter, 1);
    if (context)
        state = crc32Update(state, context, std::strlen(context));
    state = crc32Update(state, text, std::strlen(text));
    TextKey key{};
    // The key is eight lower-case hex digits, zero-padded, and snprintf cuts them to key.size().
    std::snprintf(key.data(), key.size(), "%08lx", static_cast<unsigned long>(crc32Finish(state)));
    return key;
}

} // namespace uninstall
