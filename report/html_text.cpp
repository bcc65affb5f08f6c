/*
 * Escapes text one byte at a time. The five characters with markup meaning become references, and
 * every other byte is copied unchanged, multibyte UTF-8 included, so the output remains UTF-8.
 */
#include "report/html_text.h"

namespace inspline {

std::string htmlEscaped(const std::string& utf8) {
    std::string html;
    html.reserve(utf8.size());
    for (const char c : utf8) {
        switch (c) {
        case '&':
            html += "&amp;";
            break;
        case '<':
            html += "&lt;";
            break;
        case '>':
            html += "&gt;";
            break;
        case '"':
            html += "&quot;";
            break;
        case '\'':
            html += "&#39;";
            break;
        default:
            html += c;
        }
    }
    return html;
}

} // namespace inspline
