#pragma once

namespace uninstall {

// Loads the language file name (in the utility's folder unless it holds a backslash) into
// languageResources and settles its writing direction; a missing or unusable file leaves
// the texts as the resource module holds them.
void loadLanguageFile(const char* name, const char* utilityPath);

} // namespace uninstall
