/*
 * Normalises operator entries: trimText cuts blank and control bytes from both ends, and upperText
 * capitalises only ASCII letters.
 */
#include "booking/entry_text.h"

namespace inspline {

std::string trimText(const std::string& text) {
    // Bytes are compared as unsigned, so bytes of 128 and above, such as those of multibyte text,
    // are kept.
    const auto kept = [](char c) { return static_cast<unsigned char>(c) > ' '; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && !kept(text[begin])) {
        ++begin;
    }
    while (end > begin && !kept(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

std::string upperText(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

} // namespace inspline
