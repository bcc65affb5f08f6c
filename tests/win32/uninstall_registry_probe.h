/*
 * Test helpers that read and write the registry through the plain Win32 calls. The text and number
 * readers return nullopt when the key or value can't be read or has another type. registryValues
 * takes a snapshot of every value of a key as raw type and bytes. setRegistryValue can write such
 * a value back unchanged. RegistryValue compares and prints these snapshots in test assertions.
 */
#pragma once

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <windows.h>

namespace uninstall {

// Reads the registry straight through the system, independent of the utility's own layer.
inline std::optional<std::string> registryText(HKEY root, const std::string& key, const char* value,
                                               REGSAM view = 0) {
    HKEY opened;
    // view is ORed into the access mask, so callers can pass KEY_WOW64_32KEY or KEY_WOW64_64KEY.
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_QUERY_VALUE | view, &opened) != ERROR_SUCCESS)
        return std::nullopt;
    // A value larger than 2048 bytes makes the query fail and gives nullopt.
    char text[2048];
    DWORD size = sizeof text;
    DWORD type = 0;
    const LSTATUS status =
        RegQueryValueExA(opened, value, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(opened);
    if (status != ERROR_SUCCESS || type != REG_SZ)
        return std::nullopt;
    // size counts the stored bytes with the terminating zero. For example, "abc" is stored as 4
    // bytes and returns 3 characters. A size of zero gives an empty string.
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
    // Only REG_DWORD counts. Any other type, even one four bytes long, gives nullopt.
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

// A failure to open or create the key is ignored, and nothing is written.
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

struct RegistryValue {
    DWORD type;
    std::vector<BYTE> data;
    // The defaulted comparison compares the type and every byte.
    bool operator==(const RegistryValue&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const RegistryValue& value) {
    // Gives gtest a readable form, with each byte printed as a decimal number.
    out << "type " << value.type << ":";
    for (BYTE byte : value.data)
        out << ' ' << int(byte);
    return out;
}

// Every value of a key with its type and data as stored, by name; empty when the key is
// missing.
inline std::map<std::wstring, RegistryValue> registryValues(HKEY root, const std::string& key) {
    std::map<std::wstring, RegistryValue> values;
    HKEY opened;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS)
        return values;
    wchar_t name[256];
    BYTE data[4096];
    // The loop stops at the first index that doesn't return ERROR_SUCCESS. This includes
    // ERROR_NO_MORE_ITEMS after the last value.
    for (DWORD index = 0;; ++index) {
        // Reset on every pass, because RegEnumValueW replaces both with the lengths it returned.
        DWORD nameLength = 256;
        DWORD size = sizeof data;
        DWORD type = 0;
        if (RegEnumValueW(opened, index, name, &nameLength, nullptr, &type, data, &size) !=
            ERROR_SUCCESS)
            break;
        values[name] = RegistryValue{type, std::vector<BYTE>(data, data + size)};
    }
    RegCloseKey(opened);
    return values;
}

inline void setRegistryValue(HKEY root, const std::string& key, const wchar_t* name,
                             const RegistryValue& value) {
    HKEY created;
    if (RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &created,
                        nullptr) != ERROR_SUCCESS)
        return;
    // Writes the stored type and bytes unchanged through the wide call, so the value's name is
    // kept exactly.
    RegSetValueExW(created, name, 0, value.type, value.data.data(), DWORD(value.data.size()));
    RegCloseKey(created);
}

} // namespace uninstall
