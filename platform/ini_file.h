#pragma once

#include "platform/settings_file.h"

#include <string>
#include <vector>

namespace platform {

// Our own reader of settings files, with the rules of the platform's reader; the headless
// backend reads with it, and a test under Wine holds it against the platform's.
class IniFile : public SettingsFile {
public:
    // A file that cannot be read gives an empty one.
    static IniFile load(const std::string& path);
    static IniFile parse(const std::string& text);

    std::optional<std::string> read(const std::string& section,
                                    const std::string& key) const override;

private:
    struct Entry {
        std::string key;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };
    std::vector<Section> sections_;
};

} // namespace platform
