/*
 * Wraps the Win32 registry calls the utility needs: each public function builds a full key path
 * with regKeyPath, opens or creates the key through the Key class, which closes it when it goes
 * out of scope, and reports the outcome as a bool or a fallback. Tree deletion goes depth first
 * over subkey names read up front, and the keeping variant descends only into keys on the way to a
 * kept one. Copying goes recursively through the wide API so that values keep their exact bytes.
 */
#include "uninstall/registry.h"

#include "uninstall/windows_version.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace uninstall {

namespace {

// Room for the own key, a backslash and a name of up to maxKeyNameLength characters with its NUL;
// the longest path built stays below this size.
constexpr int keyPathSize = 512;
const char ownKey[] = "Software\\Kivora";

HKEY rootKey(RegRoot root) {
    switch (root) {
    case RegRoot::classes:
        return HKEY_CLASSES_ROOT;
    case RegRoot::localMachine:
        return HKEY_LOCAL_MACHINE;
    case RegRoot::currentUser:
        return HKEY_CURRENT_USER;
    }
    // Reached only for a value outside the three enumerators; falls back to the current user.
    return HKEY_CURRENT_USER;
}

REGSAM viewFlag(RegView view) {
    // In the normal view no flag is added, so the process's own view applies.
    return view == RegView::wide64 ? KEY_WOW64_64KEY : 0;
}

// The full path of a key name below its root, or false when the name is refused.
bool regKeyPath(RegRoot root, const char* name, char (&path)[keyPathSize]) {
    const std::size_t length = std::strlen(name);
    // The limit keeps the longest joined path (own key, backslash, name, NUL) inside keyPathSize.
    if (length > std::size_t(maxKeyNameLength))
        return false;
    // Only current-user names are placed under the own key; other roots take the name as given,
    // NUL included.
    if (root != RegRoot::currentUser) {
        std::memcpy(path, name, length + 1);
    } else if (name[0] == '\\') {
        // Skips the backslash; copying length bytes from name + 1 still takes the NUL.
        std::memcpy(path, name + 1, length);
    } else if (length == 0) {
        // An empty name means the own key itself; sizeof includes its NUL.
        std::memcpy(path, ownKey, sizeof ownKey);
    } else {
        // Example: the name "Setup" gives the own key, a backslash at index sizeof ownKey - 1,
        // then "Setup" with its NUL from the next index on.
        std::memcpy(path, ownKey, sizeof ownKey - 1);
        path[sizeof ownKey - 1] = '\\';
        std::memcpy(path + sizeof ownKey, name, length + 1);
    }
    return true;
}

class Key {
public:
    Key(RegRoot root, const char* name, REGSAM access, bool create,
        RegView view = RegView::normal) {
        char path[keyPathSize];
        // A refused name leaves handle_ null, so every caller sees the same failure as for a key
        // that cannot be opened.
        if (!regKeyPath(root, name, path))
            return;
        access |= viewFlag(view);
        const LSTATUS status =
            create ? RegCreateKeyExA(rootKey(root), path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                     access, nullptr, &handle_, nullptr)
                   : RegOpenKeyExA(rootKey(root), path, 0, access, &handle_);
        // The API may leave the handle unset on failure; nulling it keeps the destructor from
        // closing anything.
        if (status != ERROR_SUCCESS)
            handle_ = nullptr;
    }
    ~Key() {
        if (handle_)
            RegCloseKey(handle_);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    HKEY handle() const { return handle_; }

private:
    HKEY handle_ = nullptr;
};

bool setValue(RegRoot root, const char* key, const char* valueName, DWORD type, const void* data,
              DWORD size, RegView view = RegView::normal) {
    // Creates the key when missing, so setting a value also makes its path.
    const Key opened(root, key, KEY_SET_VALUE, true, view);
    return opened.handle() && RegSetValueExA(opened.handle(), valueName, 0, type,
                                             static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
}

// Value names are ASCII by nature; the wide calls take them widened.
std::wstring wideName(const char* name) {
    // A null name maps to an empty string; callers pass null themselves to reach the default
    // value.
    return name ? std::wstring(name, name + std::strlen(name)) : std::wstring();
}

// The names of an open key's subkeys, read before any is deleted, so that deleting does not
// shift the enumeration.
std::vector<std::string> subkeyNames(HKEY key) {
    std::vector<std::string> names;
    // Stops at the first index that fails, which includes the end of the list; 256 characters hold
    // any registry key name.
    for (DWORD index = 0;; ++index) {
        char name[256];
        DWORD nameLength = sizeof name;
        if (RegEnumKeyExA(key, index, name, &nameLength, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        // nameLength comes back without the NUL, so the string holds only the name.
        names.emplace_back(name, nameLength);
    }
    return names;
}

// Deletes every subkey of an open key, depth first.
void deleteSubkeys(HKEY key) {
    // A subkey that cannot be opened is still passed to RegDeleteKeyA, whose result is not checked
    // here.
    for (const std::string& name : subkeyNames(key)) {
        HKEY subkey;
        if (RegOpenKeyExA(key, name.c_str(), 0, KEY_READ | KEY_WRITE, &subkey) == ERROR_SUCCESS) {
            deleteSubkeys(subkey);
            RegCloseKey(subkey);
        }
        RegDeleteKeyA(key, name.c_str());
    }
}

bool equalNoCase(const std::string& a, const std::string& b) {
    // Sizes are compared first, so only texts of equal length reach the locale-invariant,
    // case-blind comparison.
    return a.size() == b.size() &&
           CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.data(), int(a.size()), b.data(),
                          int(b.size())) == CSTR_EQUAL;
}

bool startsWithNoCase(const std::string& text, const std::string& start) {
    // True only when start is a proper ancestor of text: "Setup\Zip" starts with "Setup", while
    // "SetupZip" and "Setup" itself do not.
    return text.size() > start.size() && text[start.size()] == '\\' &&
           equalNoCase(text.substr(0, start.size()), start);
}

// Below an open key at path (relative to the key the deletion started from): deletes its
// values and every subkey that neither is kept nor leads to a kept one. False when anything
// could not be deleted.
bool deleteKeeping(HKEY key, const std::string& path, const std::vector<std::string>& keep) {
    bool complete = true;
    // Always enumerates index 0, since each deletion moves the rest down; the loop ends when no
    // value is left.
    for (;;) {
        char name[16384];
        DWORD nameLength = sizeof name;
        if (RegEnumValueA(key, 0, name, &nameLength, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        // Stopping on a failed delete keeps index 0 from naming the same value forever.
        if (RegDeleteValueA(key, name) != ERROR_SUCCESS) {
            complete = false;
            break;
        }
    }
    for (const std::string& name : subkeyNames(key)) {
        // sub is the path from the starting key, the form the keep entries are written in.
        const std::string sub = path.empty() ? name : path + "\\" + name;
        const bool kept = std::any_of(keep.begin(), keep.end(),
                                      [&](const std::string& k) { return equalNoCase(k, sub); });
        const bool leadsToKept = std::any_of(keep.begin(), keep.end(), [&](const std::string& k) {
            return startsWithNoCase(k, sub);
        });
        // A kept key is left whole, its values included.
        if (kept)
            continue;
        HKEY subkey;
        if (RegOpenKeyExA(key, name.c_str(), 0, KEY_READ | KEY_WRITE, &subkey) != ERROR_SUCCESS) {
            complete = false;
            continue;
        }
        // A key on the way to a kept one stays itself; only its contents are thinned, and its
        // failures count toward the result.
        if (leadsToKept) {
            complete &= deleteKeeping(subkey, sub, keep);
            RegCloseKey(subkey);
            continue;
        }
        // Anything else goes with its whole tree, subkeys first, so the delete also works where a
        // key with subkeys cannot be deleted.
        deleteSubkeys(subkey);
        RegCloseKey(subkey);
        complete &= RegDeleteKeyA(key, name.c_str()) == ERROR_SUCCESS;
    }
    return complete;
}

// Copies through the wide functions, so texts outside the ANSI code page stay as they are.
bool copyKey(HKEY from, HKEY to) {
    DWORD subkeys = 0;
    DWORD longestSubkey = 0;
    DWORD values = 0;
    DWORD longestName = 0;
    DWORD largestData = 0;
    // The longest name and subkey lengths come back without the NUL, hence the + 1 below.
    if (RegQueryInfoKeyW(from, nullptr, nullptr, nullptr, &subkeys, &longestSubkey, nullptr,
                         &values, &longestName, &largestData, nullptr, nullptr) != ERROR_SUCCESS)
        return false;
    // One buffer serves both value names and subkey names.
    std::vector<wchar_t> name(std::max(longestName, longestSubkey) + 1);
    // The + 1 keeps the buffer non-empty, with a usable data pointer, even when no value holds
    // data.
    std::vector<BYTE> data(largestData + 1);
    for (DWORD index = 0; index < values; ++index) {
        DWORD nameLength = DWORD(name.size());
        DWORD size = DWORD(data.size());
        DWORD type = 0;
        // nameLength and size are reset each round because the call overwrites them with the
        // lengths read.
        if (RegEnumValueW(from, index, name.data(), &nameLength, nullptr, &type, data.data(),
                          &size) != ERROR_SUCCESS ||
            RegSetValueExW(to, name.data(), 0, type, data.data(), size) != ERROR_SUCCESS)
            return false;
    }
    for (DWORD index = 0; index < subkeys; ++index) {
        DWORD nameLength = DWORD(name.size());
        if (RegEnumKeyExW(from, index, name.data(), &nameLength, nullptr, nullptr, nullptr,
                          nullptr) != ERROR_SUCCESS)
            return false;
        HKEY fromSubkey;
        if (RegOpenKeyExW(from, name.data(), 0, KEY_READ, &fromSubkey) != ERROR_SUCCESS)
            return false;
        HKEY toSubkey;
        // RegCreateKeyExW also opens a subkey that is already there, so copying onto an existing
        // tree merges into it.
        bool copied =
            RegCreateKeyExW(to, name.data(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_READ | KEY_WRITE, nullptr, &toSubkey, nullptr) == ERROR_SUCCESS;
        if (copied) {
            copied = copyKey(fromSubkey, toSubkey);
            RegCloseKey(toSubkey);
        }
        // Both handles are closed before a failure is reported.
        RegCloseKey(fromSubkey);
        if (!copied)
            return false;
    }
    return true;
}

} // namespace

bool regSetText(RegRoot root, const char* key, const char* valueName, const char* text,
                RegView view) {
    // The size counts the NUL, which REG_SZ data carries.
    return setValue(root, key, valueName, REG_SZ, text, DWORD(std::strlen(text) + 1), view);
}

bool regSetText(RegRoot root, const char* key, const char* valueName, const std::wstring& text,
                RegView view) {
    const Key opened(root, key, KEY_SET_VALUE, true, view);
    const std::wstring name = wideName(valueName);
    // The size is in bytes: text.size() + 1 wide characters, NUL included, so an empty text stores
    // just the NUL.
    return opened.handle() &&
           RegSetValueExW(opened.handle(), valueName ? name.c_str() : nullptr, 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(text.c_str()),
                          DWORD((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool regSetNumber(RegRoot root, const char* key, const char* valueName, DWORD number) {
    // Always in the normal view; the number's four bytes are stored as they lie in memory.
    return setValue(root, key, valueName, REG_DWORD, &number, sizeof number);
}

bool regSetBinary(RegRoot root, const char* key, const char* valueName, const void* data,
                  DWORD size) {
    return setValue(root, key, valueName, REG_BINARY, data, size);
}

bool regSetEmptyDefault(RegRoot root, const char* key) {
    // A null value name selects the default value; the empty text stores a single NUL byte.
    return regSetText(root, key, nullptr, "");
}

bool regReadText(RegRoot root, const char* key, const char* valueName, char* text, DWORD size) {
    // With no room even for a NUL, nothing is written.
    if (size == 0)
        return false;
    // Cleared first, so a key that cannot be opened leaves an empty text.
    text[0] = 0;
    const Key opened(root, key, KEY_QUERY_VALUE, false);
    if (!opened.handle())
        return false;
    DWORD type = 0;
    DWORD length = size;
    const LSTATUS status = RegQueryValueExA(opened.handle(), valueName, nullptr, &type,
                                            reinterpret_cast<BYTE*>(text), &length);
    if (status == ERROR_MORE_DATA) {
        // A text longer than the buffer: read it whole and keep what fits.
        char whole[4096];
        length = sizeof whole;
        if (RegQueryValueExA(opened.handle(), valueName, nullptr, &type,
                             reinterpret_cast<BYTE*>(whole), &length) != ERROR_SUCCESS)
            return false;
        // Keeps the first size - 1 bytes and ends them with a NUL; example: size 4 and "abcdef"
        // give "abc".
        std::memcpy(text, whole, size - 1);
        text[size - 1] = 0;
        return type == REG_SZ || type == REG_EXPAND_SZ;
    }
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
        text[0] = 0;
        return false;
    }
    // length counts the bytes read, the stored NUL included: "abc" read with size 10 gives length
    // 4 and text[4] = 0.
    text[length < size ? length : size - 1] = 0;
    return true;
}

bool regReadText(RegRoot root, const char* key, const char* valueName, std::wstring& text) {
    text.clear();
    const Key opened(root, key, KEY_QUERY_VALUE, false);
    if (!opened.handle())
        return false;
    const std::wstring name = wideName(valueName);
    const wchar_t* wide = valueName ? name.c_str() : nullptr;
    DWORD type = 0;
    DWORD size = 0;
    // The first query passes no buffer and learns only the type and the size in bytes.
    if (RegQueryValueExW(opened.handle(), wide, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    // One wide character more than the reported size, so the text ends in a NUL even when it was
    // stored without one.
    std::wstring read(size / sizeof(wchar_t) + 1, L'\0');
    size = DWORD(read.size() * sizeof(wchar_t));
    if (RegQueryValueExW(opened.handle(), wide, nullptr, &type,
                         reinterpret_cast<BYTE*>(read.data()), &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    // Example: "ab" stored as 6 bytes fills 3 wide characters, the last a NUL, which the cut below
    // drops together with anything after it.
    read.resize(size / sizeof(wchar_t));
    text = read.substr(0, read.find(L'\0'));
    return true;
}

DWORD regReadNumber(RegRoot root, const char* key, const char* valueName, DWORD fallback) {
    const Key opened(root, key, KEY_QUERY_VALUE, false);
    if (!opened.handle())
        return fallback;
    DWORD type = 0;
    DWORD number = 0;
    DWORD length = sizeof number;
    // length is the four bytes of a DWORD: a longer value fails and returns the fallback, as does
    // any type but REG_DWORD.
    if (RegQueryValueExA(opened.handle(), valueName, nullptr, &type,
                         reinterpret_cast<BYTE*>(&number), &length) != ERROR_SUCCESS ||
        type != REG_DWORD)
        return fallback;
    return number;
}

bool regValueExists(RegRoot root, const char* key, const char* valueName) {
    const Key opened(root, key, KEY_QUERY_VALUE, false);
    // Passing no buffer only asks whether the value exists, whatever its type or size.
    return opened.handle() && RegQueryValueExA(opened.handle(), valueName, nullptr, nullptr,
                                               nullptr, nullptr) == ERROR_SUCCESS;
}

bool regValueEquals(RegRoot root, const char* key, const char* valueName, const void* data,
                    DWORD size) {
    const Key opened(root, key, KEY_QUERY_VALUE, false);
    if (!opened.handle())
        return false;
    // One byte more than expected, so a longer value reads as longer or fails instead of matching
    // on a prefix: size 4 against 5 stored bytes gives length 5, not equal.
    std::vector<BYTE> stored(size + 1);
    DWORD length = DWORD(stored.size());
    return RegQueryValueExA(opened.handle(), valueName, nullptr, nullptr, stored.data(), &length) ==
               ERROR_SUCCESS &&
           length == size && std::memcmp(stored.data(), data, size) == 0;
}

bool regKeyExists(RegRoot root, const char* key) {
    const Key opened(root, key, KEY_QUERY_VALUE, false);
    return opened.handle() != nullptr;
}

bool regKeyIsEmpty(RegRoot root, const char* key) {
    const Key opened(root, key, KEY_QUERY_VALUE, false);
    DWORD subkeys = 0;
    DWORD values = 0;
    // A key that cannot be opened counts as not empty.
    return opened.handle() &&
           RegQueryInfoKeyA(opened.handle(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr,
                            &values, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
           subkeys == 0 && values == 0;
}

bool regDeleteValue(RegRoot root, const char* key, const char* valueName, RegView view) {
    const Key opened(root, key, KEY_SET_VALUE, false, view);
    return opened.handle() && RegDeleteValueA(opened.handle(), valueName) == ERROR_SUCCESS;
}

bool regDeleteKey(RegRoot root, const char* key, RegView view) {
    char path[keyPathSize];
    if (!regKeyPath(root, key, path))
        return false;
    // RegDeleteKeyA takes no view; the Ex form carries the 64-bit flag.
    if (view == RegView::normal)
        return RegDeleteKeyA(rootKey(root), path) == ERROR_SUCCESS;
    return RegDeleteKeyExA(rootKey(root), path, viewFlag(view), 0) == ERROR_SUCCESS;
}

bool regDeleteTree(RegRoot root, const char* key) {
    // Windows NT refuses to delete a key that has subkeys, so there they go first.
    if (!windowsNt() && regDeleteKey(root, key))
        return true;
    {
        // Scoped so that the handle is closed before the key itself is deleted below.
        const Key opened(root, key, KEY_READ | KEY_WRITE, false);
        if (!opened.handle())
            return false;
        deleteSubkeys(opened.handle());
    }
    return regDeleteKey(root, key);
}

bool regDeleteTreeKeeping(RegRoot root, const char* key, const std::vector<std::string>& keep) {
    std::vector<std::string> present;
    {
        // Only kept names that exist are passed on, so keep entries for missing keys do not hold
        // back a full deletion.
        const Key opened(root, key, KEY_READ, false);
        for (const std::string& name : keep) {
            HKEY kept;
            if (opened.handle() &&
                RegOpenKeyExA(opened.handle(), name.c_str(), 0, KEY_READ, &kept) == ERROR_SUCCESS) {
                RegCloseKey(kept);
                present.push_back(name);
            }
        }
    }
    // With nothing to keep, the key goes whole, itself included; otherwise the starting key stays,
    // emptied of its values.
    if (present.empty())
        return regDeleteTree(root, key);
    const Key opened(root, key, KEY_READ | KEY_WRITE, false);
    // The empty path marks the starting key, so the first level's subkey paths are their bare
    // names.
    return opened.handle() && deleteKeeping(opened.handle(), "", present);
}

bool regCopyTree(RegRoot fromRoot, const char* from, RegRoot toRoot, const char* to) {
    const Key source(fromRoot, from, KEY_READ, false);
    if (!source.handle())
        return false;
    // Opened only after the source, so a missing source creates no target.
    const Key target(toRoot, to, KEY_READ | KEY_WRITE, true);
    return target.handle() && copyKey(source.handle(), target.handle());
}

} // namespace uninstall
