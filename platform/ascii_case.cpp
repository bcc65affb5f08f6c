/*
 * Changes only the bytes A-Z or a-z, so code-page bytes above 127 pass through unchanged; the copy
 * taken by value is changed and returned.
 */
#include "platform/ascii_case.h"

namespace platform {

std::string asciiLower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

std::string asciiUpper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

} // namespace platform
