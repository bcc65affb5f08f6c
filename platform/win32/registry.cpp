/*
 * Reads and writes string values under HKEY_CURRENT_USER with the ANSI registry calls. read
 * returns a default Value for a missing key or value, Kind::Other without data for a value that is
 * not REG_SZ, and Kind::String with the text otherwise. writeString creates the key as needed and
 * throws if that or the write fails.
 */
#include "platform/win32/registry.h"

#include "platform/exception.h"
#include "platform/win32/scoped_win.h"

#include <windows.h>

#include <vector>

namespace platform::win32 {

Registry::Value Win32Registry::read(const std::string& key, const std::string& name) {
    HKEY opened;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) {
        return {};
    }
    const ScopedRegKey handle(opened);
    DWORD type = 0;
    DWORD size = 0;
    // The first query asks only for the type and size.
    LONG status = RegQueryValueExA(handle.get(), name.c_str(), nullptr, &type, nullptr, &size);
    Value value;
    if (status == ERROR_SUCCESS && type != REG_SZ) {
        value.kind = Kind::Other;
    } else if (status == ERROR_SUCCESS) {
        // One extra zero byte ends the text even when the stored data has no terminator.
        std::vector<char> data(size + 1, '\0');
        status = RegQueryValueExA(handle.get(), name.c_str(), nullptr, &type,
                                  reinterpret_cast<BYTE*>(data.data()), &size);
        // If the second query fails, the value stays default.
        if (status == ERROR_SUCCESS) {
            value.kind = Kind::String;
            // size now holds the bytes actually written, capped at the buffer, and the text stops
            // at the first zero. Example: stored "abc" with terminator gives a size of 4 and the
            // text "abc".
            value.text.assign(data.data(), std::min<std::size_t>(size, data.size() - 1));
            const std::size_t end = value.text.find('\0');
            if (end != std::string::npos) {
                value.text.resize(end);
            }
        }
    }
    return value;
}

void Win32Registry::writeString(const std::string& key, const std::string& name,
                                const std::string& value) {
    HKEY created;
    LONG status = RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                                  &created, nullptr);
    if (status == ERROR_SUCCESS) {
        const ScopedRegKey handle(created);
        status = RegSetValueExA(handle.get(), name.c_str(), 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(value.c_str()),
                                static_cast<DWORD>(value.size() + 1));
    }
    if (status != ERROR_SUCCESS) {
        throw Exception("Failed to set data for '" + name + "'");
    }
}

} // namespace platform::win32
