#include "uninstall/utility_state.h"

namespace uninstall {

bool silentMode = false;
char programGroupPath[programGroupPathSize] = "";
HICON programIcon = nullptr;
HFONT boldFont = nullptr;

// Destroyed in the opposite order: the language file's text first, then the module.
ExtResource extResource;
LanguageResources languageResources;

const char* utilityPath() {
    static char path[MAX_PATH] = "";
    if (path[0] == 0 && GetModuleFileNameA(nullptr, path, MAX_PATH) == MAX_PATH)
        path[MAX_PATH - 1] = 0;
    return path;
}

void createProgramResources() {
    programIcon = LoadIconA(resourceModule, "KVRICON");
    boldFont = CreateFontA(-12, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif");
}

void releaseProgramResources() {
    if (boldFont)
        DeleteObject(boldFont);
    if (programIcon)
        DestroyIcon(programIcon);
    boldFont = nullptr;
    programIcon = nullptr;
}

} // namespace uninstall
