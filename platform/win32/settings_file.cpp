#include "platform/win32/settings_file.h"

#include <windows.h>

#include <vector>

namespace platform::win32 {

std::optional<std::string> Win32SettingsFile::read(const std::string& section,
                                                   const std::string& key) const {
    // A default no file holds tells a missing key from an empty value.
    static const char missing[] = "\x01\x02missing\x02\x01";
    std::vector<char> buffer(32768);
    const DWORD n = GetPrivateProfileStringA(section.c_str(), key.c_str(), missing, buffer.data(),
                                             static_cast<DWORD>(buffer.size()), path_.c_str());
    std::string value(buffer.data(), n);
    if (value == missing) {
        return std::nullopt;
    }
    return value;
}

} // namespace platform::win32
