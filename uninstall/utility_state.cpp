/*
 * Defines the utility's shared state and works out its own executable path once, on first use. It
 * also makes and frees the program icon and the bold font.
 */
#include "uninstall/utility_state.h"

namespace uninstall {

bool silentMode = false;
std::wstring programGroupPath;
HICON programIcon = nullptr;
HFONT boldFont = nullptr;

// Destroyed in the opposite order: the language file's text first, then the module.
ExtResource extResource;
LanguageResources languageResources;

const std::wstring& utilityPath() {
    static const std::wstring path = [] {
        constexpr DWORD longestPath = 32767;
        std::wstring read(longestPath + 1, L'\0');
        // The buffer holds the longest wide path plus a NUL; a result that fills it is cut short,
        // so the path is left empty.
        const DWORD length = GetModuleFileNameW(nullptr, read.data(), DWORD(read.size()));
        if (length == 0 || length >= read.size())
            return std::wstring();
        read.resize(length);
        return read;
    }();
    return path;
}

void createProgramResources() {
    programIcon = LoadIconA(resourceModule, "KVRICON");
    // A negative height asks for a character height of 12 logical units.
    boldFont = CreateFontA(-12, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif");
}

void releaseProgramResources() {
    if (boldFont)
        DeleteObject(boldFont);
    if (programIcon)
        DestroyIcon(programIcon);
    // Nulled after freeing, so a second call finds nothing to free.
    boldFont = nullptr;
    programIcon = nullptr;
}

} // namespace uninstall
