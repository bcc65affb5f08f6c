#include "uninstall/associate_extension.h"

#include "uninstall/install_folder.h"
#include "uninstall/registry.h"
#include "uninstall/setup_choices.h"
#include "uninstall/windows_version.h"

#include <cstdio>
#include <cstring>

namespace uninstall {

namespace {

constexpr int textSize = 512;
constexpr int keySize = 300;
// ".r00" and on: the volumes of a multi-volume KVR archive. Windows NT gets the first 30;
// giving back looks at all that any version may have taken.
constexpr int lastVolumeNt = 29;
constexpr int lastVolume = 99;

const unsigned char emptyKvrArchive[20] = {'K',  'v',  'r',  '!',  0x1A, 0x07, 0x00,
                                           0xCF, 0x90, 0x73, 0x00, 0x00, 0x0D, 0x00};
const unsigned char emptyZipArchive[22] = {0x50, 0x4B, 0x05, 0x06};

// What a backup under "Setup\" + ext holds of the previous owner: "Exist" (whether the key ext
// was there), "Type", "Content", and for a type whose template the setup replaces, the whole
// key ext\ShellNew copied as the subkey "ShellNew". Backups of earlier versions kept only the
// template's file, as the value "ShellNew": its "FileName", or "*" for an empty "NullFile".
const char templateBackup[] = "ShellNew";

void join(char (&key)[keySize], const char* first, const char* second) {
    std::snprintf(key, sizeof key, "%s%s", first, second);
}

bool backUp(const char* ext, const char* backup, bool withTemplate) {
    char type[textSize];
    char content[textSize];
    regReadText(RegRoot::classes, ext, nullptr, type, sizeof type);
    regReadText(RegRoot::classes, ext, "Content Type", content, sizeof content);
    const bool saved =
        regSetNumber(RegRoot::currentUser, backup, "Exist", regKeyExists(RegRoot::classes, ext)) &&
        regSetText(RegRoot::currentUser, backup, "Type", type) &&
        regSetText(RegRoot::currentUser, backup, "Content", content);
    if (!saved || !withTemplate)
        return saved;
    char shellNewKey[keySize];
    char savedKey[keySize];
    join(shellNewKey, ext, "\\ShellNew");
    join(savedKey, backup, "\\ShellNew");
    // The template of an owner backed up before is no part of this owner's.
    regDeleteValue(RegRoot::currentUser, backup, templateBackup);
    if (regKeyExists(RegRoot::currentUser, savedKey) &&
        !regDeleteTree(RegRoot::currentUser, savedKey))
        return false;
    return !regKeyExists(RegRoot::classes, shellNewKey) ||
           regCopyTree(RegRoot::classes, shellNewKey, RegRoot::currentUser, savedKey);
}

void writeShellNew(const char* ext, bool isKvr) {
    char shellNewKey[keySize];
    join(shellNewKey, ext, "\\ShellNew");
    regDeleteTree(RegRoot::classes, shellNewKey);
    const unsigned char* archive = isKvr ? emptyKvrArchive : emptyZipArchive;
    const DWORD size = isKvr ? sizeof emptyKvrArchive : sizeof emptyZipArchive;
    if (!takesShellNewFile()) {
        regSetBinary(RegRoot::classes, shellNewKey, "Data", archive, size);
        return;
    }
    const std::wstring path = inUtilityFolder(isKvr ? "kvrnew.dat" : "zipnew.dat");
    if (path.empty())
        return;
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return;
        DWORD written = 0;
        const bool complete = WriteFile(file, archive, size, &written, nullptr) && written == size;
        CloseHandle(file);
        if (!complete) {
            DeleteFileW(path.c_str());
            return;
        }
    }
    regSetText(RegRoot::classes, shellNewKey, "FileName", path);
}

void volumeExtension(int n, char (&ext)[8]) {
    std::snprintf(ext, sizeof ext, ".r%02d", n);
}

// Makes ext the archiver's type once its previous owner is backed up; an owner that cannot be
// backed up keeps ext.
bool take(const char* ext, const char* archiverType, bool withTemplate) {
    char backup[keySize];
    join(backup, "Setup\\", ext);
    if (!associatedWithArchiver(ext) && !backUp(ext, backup, withTemplate))
        return false;
    regSetText(RegRoot::classes, ext, nullptr, archiverType);
    regDeleteValue(RegRoot::classes, ext, "Content Type");
    return true;
}

void restoreTemplate(const char* ext, const char* backup) {
    char shellNewKey[keySize];
    join(shellNewKey, ext, "\\ShellNew");
    std::wstring fileName;
    if (regReadText(RegRoot::currentUser, backup, templateBackup, fileName)) {
        regDeleteValue(RegRoot::classes, shellNewKey, "FileName");
        if (fileName == L"*")
            regSetText(RegRoot::classes, shellNewKey, "NullFile", "");
        else if (!fileName.empty())
            regSetText(RegRoot::classes, shellNewKey, "FileName", fileName);
        return;
    }
    char savedKey[keySize];
    join(savedKey, backup, "\\ShellNew");
    regDeleteTree(RegRoot::classes, shellNewKey);
    if (regKeyExists(RegRoot::currentUser, savedKey))
        regCopyTree(RegRoot::currentUser, savedKey, RegRoot::classes, shellNewKey);
}

// What the setup itself put into ext\ShellNew goes; a template of another program stays.
void removeOwnTemplate(const char* ext, bool isKvr) {
    char shellNewKey[keySize];
    join(shellNewKey, ext, "\\ShellNew");
    const std::wstring path = inUtilityFolder(isKvr ? "kvrnew.dat" : "zipnew.dat");
    std::wstring fileName;
    if (!path.empty() && regReadText(RegRoot::classes, shellNewKey, "FileName", fileName) &&
        lstrcmpiW(fileName.c_str(), path.c_str()) == 0)
        regDeleteValue(RegRoot::classes, shellNewKey, "FileName");
    const unsigned char* archive = isKvr ? emptyKvrArchive : emptyZipArchive;
    const DWORD size = isKvr ? sizeof emptyKvrArchive : sizeof emptyZipArchive;
    if (regValueEquals(RegRoot::classes, shellNewKey, "Data", archive, size))
        regDeleteValue(RegRoot::classes, shellNewKey, "Data");
    if (regKeyIsEmpty(RegRoot::classes, shellNewKey))
        regDeleteKey(RegRoot::classes, shellNewKey);
}

// Takes away only the archiver's type (and template): whatever other programs have added to
// the key since stays, and the key goes only when nothing is left in it.
void removeOwnType(const char* ext, bool withTemplate, bool isKvr) {
    regDeleteValue(RegRoot::classes, ext, nullptr);
    if (withTemplate)
        removeOwnTemplate(ext, isKvr);
    if (regKeyIsEmpty(RegRoot::classes, ext))
        regDeleteKey(RegRoot::classes, ext);
}

// Gives ext, which the archiver holds, back to the owner its backup names, or takes the
// archiver's type away when it had none. False when the owner could not be given back: no
// backup names it (another user's setup may have taken it), or the registry refused.
bool giveBack(const char* ext, const char* backup, bool withTemplate, bool isKvr) {
    if (!regValueExists(RegRoot::currentUser, backup, "Exist")) {
        removeOwnType(ext, withTemplate, isKvr);
        return false;
    }
    if (regReadNumber(RegRoot::currentUser, backup, "Exist", 1) == 0) {
        removeOwnType(ext, withTemplate, isKvr);
        return true;
    }
    char type[textSize];
    char content[textSize];
    regReadText(RegRoot::currentUser, backup, "Type", type, sizeof type);
    if (isArchiverType(type))
        type[0] = 0;
    regReadText(RegRoot::currentUser, backup, "Content", content, sizeof content);
    // An owner whose type is empty named itself by its content type alone.
    bool restored = type[0] != 0 ? regSetText(RegRoot::classes, ext, nullptr, type)
                                 : (regDeleteValue(RegRoot::classes, ext, nullptr) ||
                                    !regValueExists(RegRoot::classes, ext, nullptr));
    if (content[0] != 0)
        restored &= regSetText(RegRoot::classes, ext, "Content Type", content);
    if (withTemplate)
        restoreTemplate(ext, backup);
    return restored;
}

// Earlier versions took the volumes without a backup: such a volume only loses the archiver's
// type, and its key when nothing else is left in it.
void giveBackVolume(const char* volume) {
    char backup[keySize];
    join(backup, "Setup\\", volume);
    if (regKeyExists(RegRoot::currentUser, backup))
        giveBack(volume, backup, false, false);
    else
        removeOwnType(volume, false, false);
}

} // namespace

bool associateExtension(const char* ext, bool on, bool shellIntegration, bool isZip, bool isKvr) {
    // The setup replaces the "New" menu template of these two types only.
    const bool withTemplate = isZip || isKvr;
    if (on) {
        if (!take(ext, isZip ? "Kivora.ZIP" : "Kivora", withTemplate))
            return true;
        for (int n = 0; isKvr && n <= (windowsNt() ? lastVolumeNt : lastVolume); ++n) {
            char volume[8];
            volumeExtension(n, volume);
            take(volume, "Kivora", false);
        }
        if (shellIntegration && withTemplate)
            writeShellNew(ext, isKvr);
        return true;
    }
    char backup[keySize];
    join(backup, "Setup\\", ext);
    const bool givenBack =
        !associatedWithArchiver(ext) || giveBack(ext, backup, withTemplate, isKvr);
    for (int n = 0; isKvr && n <= lastVolume; ++n) {
        char volume[8];
        volumeExtension(n, volume);
        if (associatedWithArchiver(volume))
            giveBackVolume(volume);
    }
    return givenBack;
}

bool associateRecoveryVolumes(bool on) {
    if (on) {
        take(".rev", "Kivora.REV", false);
        return true;
    }
    char backup[keySize];
    join(backup, "Setup\\", ".rev");
    return !associatedWithArchiver(".rev") || giveBack(".rev", backup, false, false);
}

} // namespace uninstall
