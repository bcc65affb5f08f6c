/*
 * Reads and writes lists of text lines as raw bytes, with no conversion of their encoding.
 */
#include "platform/text_list.h"

#include "platform/exception.h"

#include <fstream>
#include <iterator>

namespace platform {

std::vector<std::string> loadTextList(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw Exception("Cannot open file \"" + path + "\"");
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::string> items;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // CR LF counts as one end, a lone CR or LF also ends a line, and empty lines in the middle
        // stay as empty items: "a\r\n\nb" gives a, an empty item, b.
        if (c == '\r' || c == '\n') {
            items.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            line += c;
        }
    }
    // A last line without an end is kept; a text that ends in a line end adds no empty item.
    if (!line.empty()) {
        items.push_back(line);
    }
    return items;
}

void saveTextList(const std::string& path, const std::vector<std::string>& items) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& item : items) {
        out << item << "\r\n";
    }
    out.close();
    // A failure to open or to write leaves the stream failed, so one check after close covers
    // both.
    if (!out) {
        throw Exception("Cannot create file \"" + path + "\"");
    }
}

} // namespace platform
