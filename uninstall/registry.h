#pragma once

#include <string>
#include <vector>

#include <windows.h>

namespace uninstall {

// The registry as the utility uses it. A key name for currentUser is a path under
// "Software\Kivora" ("" is that key itself) unless it starts with a backslash, which makes the
// rest a path from the root; names for the other roots are used as they are. A name longer
// than maxKeyNameLength is refused: the operation does nothing and reports failure.
enum class RegRoot { classes, localMachine, currentUser };

inline constexpr int maxKeyNameLength = 236;

// Where an operation looks: the process's own view, or the 64-bit one of a 32-bit process on
// 64-bit Windows.
enum class RegView { normal, wide64 };

bool regSetText(RegRoot root, const char* key, const char* valueName, const char* text,
                RegView view = RegView::normal);
// Wide text, stored as it is: for paths, which the ANSI code page may lack letters of.
bool regSetText(RegRoot root, const char* key, const char* valueName, const std::wstring& text,
                RegView view = RegView::normal);
bool regSetNumber(RegRoot root, const char* key, const char* valueName, DWORD number);
bool regSetBinary(RegRoot root, const char* key, const char* valueName, const void* data,
                  DWORD size);
// Creates the key if needed and gives it an empty default value.
bool regSetEmptyDefault(RegRoot root, const char* key);

// False when the key or value is missing or is not text; the text is cut to size.
bool regReadText(RegRoot root, const char* key, const char* valueName, char* text, DWORD size);
// The same in wide characters, whole.
bool regReadText(RegRoot root, const char* key, const char* valueName, std::wstring& text);
DWORD regReadNumber(RegRoot root, const char* key, const char* valueName, DWORD fallback);
bool regValueExists(RegRoot root, const char* key, const char* valueName);
// True when the value holds exactly these bytes, of any type.
bool regValueEquals(RegRoot root, const char* key, const char* valueName, const void* data,
                    DWORD size);
bool regKeyExists(RegRoot root, const char* key);
// True when the key exists and holds neither values nor subkeys.
bool regKeyIsEmpty(RegRoot root, const char* key);

bool regDeleteValue(RegRoot root, const char* key, const char* valueName,
                    RegView view = RegView::normal);
// Deletes the key alone; fails while it has subkeys.
bool regDeleteKey(RegRoot root, const char* key, RegView view = RegView::normal);
// Deletes the key with everything below it.
bool regDeleteTree(RegRoot root, const char* key);
// Deletes the key with everything below it except the subkeys named in keep (paths relative to
// the key) with their trees; the keys above a kept one stay, emptied of their values.
bool regDeleteTreeKeeping(RegRoot root, const char* key, const std::vector<std::string>& keep);
// Copies every value and subkey of a key, with their types and data as they are, into the
// target key, which is created when missing; false when anything could not be copied.
bool regCopyTree(RegRoot fromRoot, const char* from, RegRoot toRoot, const char* to);

} // namespace uninstall
