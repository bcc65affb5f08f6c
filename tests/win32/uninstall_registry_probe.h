#pragma once

#include <optional>
#include <string>

#include <windows.h>

// Reads the registry straight through the system, independent of the utility's own layer.
inline std::optional<std::string> registryText(HKEY root, const std::string& key, const char* value,
                                               REGSAM view = 0) {
    HKEY opened;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_QUERY_VALUE | view, &opened) != ERROR_SUCCESS)
        return std::nullopt;
    char text[2048];
    DWORD size = sizeof text;
    DWORD type = 0;
    const LSTATUS status =
        RegQueryValueExA(opened, value, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(opened);
    if (status != ERROR_SUCCESS || type != REG_SZ)
        return std::nullopt;
    return std::string(text, size > 0 ? size - 1 : 0);
}

inline std::optional<DWORD> registryNumber(HKEY root, const std::string& key, const char* value) {
    HKEY opened;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD number = 0;
    DWORD size = sizeof number;
    DWORD type = 0;
    const LSTATUS status =
        RegQueryValueExA(opened, value, nullptr, &type, reinterpret_cast<BYTE*>(&number), &size);
    RegCloseKey(opened);
    if (status != ERROR_SUCCESS || type != REG_DWORD)
        return std::nullopt;
    return number;
}

inline bool registryKeyExists(HKEY root, const std::string& key, REGSAM view = 0) {
    HKEY opened;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_QUERY_VALUE | view, &opened) != ERROR_SUCCESS)
        return false;
    RegCloseKey(opened);
    return true;
}

inline void setRegistryText(HKEY root, const std::string& key, const char* value,
                            const std::string& text) {
    HKEY created;
    if (RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &created,
                        nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExA(created, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   DWORD(text.size() + 1));
    RegCloseKey(created);
}
