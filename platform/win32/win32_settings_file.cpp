/*
 * Reads one key from a section of the settings file through the profile-string API and returns
 * fallback when the key is absent. A value longer than the 32768-character buffer comes back cut
 * short.
 */
#include "platform/win32/win32_settings_file.h"

#include <windows.h>

#include <vector>

namespace platform::win32 {

std::string Win32SettingsFile::readString(const std::string& section, const std::string& key,
                                          const std::string& fallback) const {
    std::vector<char> buffer(32768);
    const DWORD n =
        GetPrivateProfileStringA(section.c_str(), key.c_str(), fallback.c_str(), buffer.data(),
                                 static_cast<DWORD>(buffer.size()), path_.c_str());
    return std::string(buffer.data(), n);
}

} // namespace platform::win32
