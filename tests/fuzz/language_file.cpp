// The language file loader and the lookups over any file: whatever it holds, no read or
// write outside a buffer.
//
// Input: one byte of options, a text to look up up to a NUL, then the file. Every "@@@@@@@@"
// in the file is replaced with the key of the text, so that lines can match it.

#include "tests/unit/uninstall_memory_file.h"
#include "uninstall/language_resources.h"
#include "uninstall/scale_factors.h"
#include "uninstall/text_key.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace uninstall {

namespace {

constexpr char keyPlaceholder[] = "@@@@@@@@";

void translateInto(const LanguageResources& language, int size, const std::string& text,
                   const char* context, TextKind kind) {
    // Exactly as large as asked, so that the sanitizer sees every byte past the end.
    std::vector<char> buffer(static_cast<std::size_t>(size));
    language.translateText(buffer.data(), size, text.c_str(), context, kind);
    scaleFactorsOf(buffer.data());

    std::vector<char> inPlace(static_cast<std::size_t>(size));
    const std::size_t length = std::min(text.size(), std::size_t(size - 1));
    std::memcpy(inPlace.data(), text.data(), length);
    inPlace[length] = 0;
    language.translateText(inPlace.data(), size, inPlace.data(), context, kind);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::uint8_t options = data[0];
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t nul = rest.find('\0');
    const std::string text = rest.substr(0, nul);
    std::string file = nul == std::string::npos ? std::string() : rest.substr(nul + 1);

    const TextKind kind = (options & 1) ? TextKind::dialog : TextKind::string;
    const char* context = (options & 2) ? "SETUPDLG" : nullptr;
    const TextKey key = textKey(kind, context, text.c_str());
    for (std::size_t at = file.find(keyPlaceholder); at != std::string::npos;
         at = file.find(keyPlaceholder, at + 8))
        file.replace(at, 8, key.data());

    // Reads fail from a point in the file when asked, as a read of the section may.
    const std::int64_t failFrom = (options & 4) ? std::int64_t(options >> 3) * 64 : -1;
    MemoryFile source(file, failFrom);
    LanguageResources language;
    language.load(source);
    language.settleDirection(false);

    for (int bufferSize : {1, 2, 9, 256, 512, 1024})
        translateInto(language, bufferSize, text, context, kind);
    translateInto(language, 512, "", "CONTEXTITEMS", TextKind::dialog);
    return 0;
}

} // namespace uninstall
