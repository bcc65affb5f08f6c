#pragma once

#include "platform/settings_file.h"

namespace platform::win32 {

// The platform's own reader of settings files.
class Win32SettingsFile : public SettingsFile {
public:
    explicit Win32SettingsFile(std::string path) : path_(std::move(path)) {}
    std::optional<std::string> read(const std::string& section,
                                    const std::string& key) const override;

private:
    std::string path_;
};

} // namespace platform::win32
