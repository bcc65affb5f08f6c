/*
 * Tests single path components taken from translations: whether Windows would read one as climbing
 * to the parent or as a device, and whether it is fit to name a file in a folder. usableFileName
 * combines the other two tests with a check on characters.
 */
#include "uninstall/path_component.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace uninstall {

namespace {

// Takes the text after COM or LPT: one byte for the ASCII digits and the three single-byte forms,
// two bytes for the three two-byte forms.
bool isDeviceDigit(const std::string& digit) {
    if (digit.size() == 1)
        return (digit[0] >= '1' && digit[0] <= '9') || digit == "\xB9" || digit == "\xB2" ||
               digit == "\xB3";
    return digit == "\xC2\xB9" || digit == "\xC2\xB2" || digit == "\xC2\xB3";
}

} // namespace

bool componentClimbs(const std::string& component) {
    std::size_t dots = 0;
    // Any character but a dot or a blank makes a real name, so "a.." does not climb.
    for (char c : component) {
        if (c == '.')
            ++dots;
        else if (c != ' ')
            return false;
    }
    return dots >= 2;
}

bool componentNamesDevice(const std::string& component) {
    // Blanks before the extension are dropped as at a name's end.
    std::string base = component.substr(0, component.find('.'));
    while (!base.empty() && base.back() == ' ')
        base.pop_back();
    for (char& c : base)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL")
        return true;
    // The size of at least 4 rules out a bare COM or LPT; "COM10" fails because its tail "10" has
    // two characters and matches no two-byte form.
    return base.size() >= 4 && (base.starts_with("COM") || base.starts_with("LPT")) &&
           isDeviceDigit(base.substr(3));
}

bool usableFileName(const std::string& name) {
    if (name.empty() || componentClimbs(name) || componentNamesDevice(name))
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        // Bytes below 0x20 are control characters; bytes at or above 0x80 pass, so UTF-8 names are
        // kept.
        return static_cast<unsigned char>(c) < 0x20 ||
               std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos;
    });
}

} // namespace uninstall
