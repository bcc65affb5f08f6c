#pragma once

#include "uninstall/ext_resource.h"
#include "uninstall/language_resources.h"

#include <string>

#include <windows.h>

namespace uninstall {

// The utility's process-wide state, shared by its entry, its dialogs, the setup and the
// uninstall.

extern bool silentMode;
// Folder of the program group the setup created; empty when none was.
extern std::wstring programGroupPath;
// "KVRICON" from the resource module.
extern HICON programIcon;
extern HFONT boldFont;

extern ExtResource extResource;
extern LanguageResources languageResources;

// The program icon and the bold font, made once the resource module is settled.
void createProgramResources();
void releaseProgramResources();

// The full path of the utility's own executable, whatever letters and length it has: the ANSI
// one may be a best fit that names another installation ("Kivorā" read as "Kivora"). Empty
// when the system cannot tell it.
const std::wstring& utilityPath();

} // namespace uninstall
