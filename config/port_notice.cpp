/*
 * Fills a port notice pattern by plain text substitution: first every {device}, then every {port}.
 */
#include "config/port_notice.h"

namespace inspline {

namespace {

void replaceAll(std::string& text, const std::string& placeholder, const std::string& value) {
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size())) {
        text.replace(at, placeholder.size(), value);
    }
}

} // namespace

std::string portNotice(const std::string& pattern, const std::string& device,
                       const std::string& port) {
    std::string text = pattern;
    replaceAll(text, "{device}", device);
    replaceAll(text, "{port}", port);
    return text;
}

} // namespace inspline
