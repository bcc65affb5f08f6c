#pragma once

#include <optional>
#include <string>

namespace platform {

// A settings file of sections and key=value lines, read as the platform reads one: section
// and key names without regard to case, blanks around a value dropped, a value in double
// quotes without its quotes and with its inner blanks, the first of repeated keys; keys
// before the first section belong to a section without a name.
class SettingsFile {
public:
    virtual ~SettingsFile() = default;
    // The value; nothing when the file, the section or the key is missing. (Defaults stay
    // with the caller: the platform's reader would cut trailing blanks off a default.)
    virtual std::optional<std::string> read(const std::string& section,
                                            const std::string& key) const = 0;
};

} // namespace platform
