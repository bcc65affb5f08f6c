/*
 * Remembers the setup choices as per-user registry numbers and reads them back. Each archive type
 * is kept under "Setup\" plus its first extension, in the value "Set", and each interface choice
 * under the key and value of its table row. The extension tables also serve extensionsOf and the
 * association checks, which read an extension's type from the classes root.
 */
#include "uninstall/setup_choices.h"

#include "uninstall/registry.h"

#include <cstring>

namespace uninstall {

namespace {

const char* const kvrExtensions[] = {".kvr", nullptr};
const char* const zipExtensions[] = {".zip", nullptr};
const char* const cabExtensions[] = {".cab", nullptr};
const char* const arjExtensions[] = {".arj", nullptr};
const char* const lzhExtensions[] = {".lzh", ".lha", nullptr};
const char* const aceExtensions[] = {".ace", nullptr};
const char* const sevenZipExtensions[] = {".7z", nullptr};
const char* const tarExtensions[] = {".tar", nullptr};
const char* const gzipExtensions[] = {".gz", ".tgz", nullptr};
const char* const uueExtensions[] = {".uue", ".xxe", ".uu", nullptr};
const char* const bz2Extensions[] = {".bz2", ".tbz2", ".bz", ".tbz", nullptr};
const char* const jarExtensions[] = {".jar", nullptr};
const char* const isoExtensions[] = {".iso", nullptr};
const char* const zExtensions[] = {".z", ".taz", nullptr};

// Indexed by archive type, so the row order must match the type constants: kvrType 0, zipType 1,
// jarType 11, isoType 12. Each row ends with nullptr.
const char* const* const archiveTypes[archiveTypeCount] = {
    kvrExtensions, zipExtensions,      cabExtensions, arjExtensions,  lzhExtensions,
    aceExtensions, sevenZipExtensions, tarExtensions, gzipExtensions, uueExtensions,
    bz2Extensions, jarExtensions,      isoExtensions, zExtensions,
};

constexpr int jarType = 11;
constexpr int isoType = 12;

// index is the SetupChoices slot. fallback is read when the registry holds no value, so the
// program group, shell integration and menu icons start on.
struct InterfaceChoice {
    int index;
    const char* key;
    const char* valueName;
    DWORD fallback;
};

const InterfaceChoice interfaceChoices[] = {
    {desktopLinkChoice, "Setup\\Links", "Desktop", 0},
    {startMenuLinkChoice, "Setup\\Links", "StartMenu", 0},
    {programGroupChoice, "Setup\\Links", "Programs", 1},
    {shellIntegrationChoice, "Setup", "ShellExt", 1},
    {cascadedMenuChoice, "Setup", "CascadedMenu", 0},
    {menuIconsChoice, "Setup", "MenuIcons", 1},
};

// Builds "Setup\" plus the type's first extension; type 4, for example, gives "Setup\.lzh". No
// first extension is longer than four characters, so the key fits easily in 32 bytes.
void typeKey(int archiveType, char (&key)[32]) {
    std::strcpy(key, "Setup\\");
    std::strcat(key, archiveTypes[archiveType][0]);
}

// Another program owns the extension: it has a type, and not the archiver's.
bool ownedByOther(const char* extension) {
    char type[256];
    regReadText(RegRoot::classes, extension, nullptr, type, sizeof type);
    return type[0] != 0 && !associatedWithArchiver(extension);
}

} // namespace

const char* const* extensionsOf(int archiveType) {
    return archiveTypes[archiveType];
}

bool associatedWithArchiver(const char* extension) {
    char type[256];
    if (!regReadText(RegRoot::classes, extension, nullptr, type, sizeof type))
        return false;
    return isArchiverType(type);
}

bool isArchiverType(const char* type) {
    return std::strcmp(type, "Kivora") == 0 || std::strcmp(type, "Kivora.ZIP") == 0 ||
           std::strcmp(type, "Kivora.REV") == 0;
}

SetupChoices readSetupChoices() {
    SetupChoices choices;
    for (int i = 0; i < archiveTypeCount; ++i) {
        char key[32];
        typeKey(i, key);
        // A type with nothing remembered defaults to 1, chosen.
        choices[i] = regReadNumber(RegRoot::currentUser, key, "Set", 1) != 0;
        // Only JAR and ISO are cleared when another program owns the extension, and this overrides
        // a remembered 1.
        if ((i == jarType || i == isoType) && ownedByOther(archiveTypes[i][0]))
            choices[i] = 0;
    }
    for (const InterfaceChoice& choice : interfaceChoices)
        choices[choice.index] =
            regReadNumber(RegRoot::currentUser, choice.key, choice.valueName, choice.fallback) != 0;
    return choices;
}

void rememberSetupChoices(const SetupChoices& choices) {
    for (int i = 0; i < archiveTypeCount; ++i) {
        char key[32];
        typeKey(i, key);
        regSetNumber(RegRoot::currentUser, key, "Set", choices[i] != 0);
    }
    for (const InterfaceChoice& choice : interfaceChoices)
        regSetNumber(RegRoot::currentUser, choice.key, choice.valueName,
                     choices[choice.index] != 0);
}

} // namespace uninstall
