#pragma once

#include <string>

namespace platform {

// A settings file of sections and key=value lines, read as the platform reads one: section
// and key names without regard to case, blanks around a value dropped, a value in double
// quotes without its quotes and with its inner blanks, the first of repeated keys.
class SettingsFile {
public:
    virtual ~SettingsFile() = default;
    // The value, or fallback when the file, the section or the key is missing.
    virtual std::string readString(const std::string& section, const std::string& key,
                                   const std::string& fallback) const = 0;
};

} // namespace platform
