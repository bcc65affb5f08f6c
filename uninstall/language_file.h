#pragma once

#include <string>

namespace uninstall {

// Loads the language file name (in the folder of utilityPath unless it holds a backslash) into
// languageResources and settles its writing direction; a missing or unusable file leaves
// the texts as the resource module holds them.
void loadLanguageFile(const std::wstring& name, const std::wstring& utilityPath);

} // namespace uninstall
