/*
 * Builds a report file name from a plate. The plate is converted from the input code page to UTF-8
 * and every unsafe byte becomes '_'. The start time, when there is one, is appended before
 * ".html".
 */
#include "report/report_file_name.h"

#include "config/control_settings.h"
#include "platform/text_encoding.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>

namespace inspline {

namespace {

bool unsafe(unsigned char c) {
    // Only single bytes are tested. The bytes of a non-ASCII UTF-8 letter are all 0x80 or above,
    // so they pass unchanged.
    return c < 0x20 || c == 0x7F ||
           std::string_view("/\\<>:\"|?* .").find(static_cast<char>(c)) != std::string_view::npos;
}

bool isDeviceName(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (name == "CON" || name == "PRN" || name == "AUX" || name == "NUL") {
        return true;
    }
    return name.size() == 4 && (name.starts_with("COM") || name.starts_with("LPT")) &&
           name[3] >= '1' && name[3] <= '9';
}

std::string timeText(const platform::DateTime& t) {
    char text[96];
    std::snprintf(text, sizeof text, "_%04d-%02d-%02d_%02d-%02d-%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

} // namespace

std::string reportFileName(const std::string& plate,
                           const std::optional<platform::DateTime>& time) {
    std::string name = platform::utf8FromCharset(plate, controlSettings.charsets.input);
    std::replace_if(name.begin(), name.end(), unsafe, '_');
    // With a time, the name goes on after the plate, so only a bare plate can be a device name.
    // For example, "con" becomes "con_.html"; the check works on an upper-cased copy.
    if (name.empty() || (!time && isDeviceName(name))) {
        name += '_';
    }
    return name + (time ? timeText(*time) : "") + ".html";
}

} // namespace inspline
