#include "uninstall/utility_state.h"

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
