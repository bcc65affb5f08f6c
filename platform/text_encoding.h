#pragma once

#include <string>

namespace platform {

// Texts inside the program are byte strings in the code page of a font character set; the
// results database keeps UTF-8. Bytes that the code page cannot convert become '?'.
std::string utf8FromCharset(const std::string& bytes, int charset);
std::string charsetFromUtf8(const std::string& utf8, int charset);

} // namespace platform
