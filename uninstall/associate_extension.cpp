#include "uninstall/associate_extension.h"

#include "uninstall/install_folder.h"
#include "uninstall/registry.h"
#include "uninstall/setup_choices.h"
#include "uninstall/windows_version.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int textSize = 512;
constexpr int keySize = 300;

const unsigned char emptyKvrArchive[20] = {'K',  'v',  'r',  '!',  0x1A, 0x07, 0x00,
                                           0xCF, 0x90, 0x73, 0x00, 0x00, 0x0D, 0x00};
const unsigned char emptyZipArchive[22] = {0x50, 0x4B, 0x05, 0x06};

void join(char (&key)[keySize], const char* first, const char* second) {
    std::snprintf(key, sizeof key, "%s%s", first, second);
}

void backUp(const char* ext, const char* backup) {
    char type[textSize];
    char content[textSize];
    char shellNew[textSize];
    char shellNewKey[keySize];
    join(shellNewKey, ext, "\\ShellNew");
    regReadText(RegRoot::classes, ext, nullptr, type, sizeof type);
    regReadText(RegRoot::classes, ext, "Content Type", content, sizeof content);
    regReadText(RegRoot::classes, shellNewKey, "FileName", shellNew, sizeof shellNew);
    if (shellNew[0] == 0 && regValueExists(RegRoot::classes, shellNewKey, "NullFile"))
        std::strcpy(shellNew, "*");
    regSetNumber(RegRoot::currentUser, backup, "Exist", regKeyExists(RegRoot::classes, ext));
    regSetText(RegRoot::currentUser, backup, "Type", type);
    regSetText(RegRoot::currentUser, backup, "Content", content);
    regSetText(RegRoot::currentUser, backup, "ShellNew", shellNew);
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
    char path[MAX_PATH];
    if (!inUtilityFolder(isKvr ? "kvrnew.dat" : "zipnew.dat", path))
        return;
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) {
        const HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return;
        DWORD written = 0;
        const bool complete = WriteFile(file, archive, size, &written, nullptr) && written == size;
        CloseHandle(file);
        if (!complete) {
            DeleteFileA(path);
            return;
        }
    }
    regSetText(RegRoot::classes, shellNewKey, "FileName", path);
}

// ".r00" and on: the volumes of a multi-volume KVR archive.
void volumeExtension(int n, char (&ext)[8]) {
    std::snprintf(ext, sizeof ext, ".r%02d", n);
}

void takeOver(const char* ext, bool shellIntegration, bool isZip, bool isKvr, const char* backup) {
    if (!associatedWithArchiver(ext))
        backUp(ext, backup);
    regSetText(RegRoot::classes, ext, nullptr, isZip ? "Kivora.ZIP" : "Kivora");
    regDeleteValue(RegRoot::classes, ext, "Content Type");
    if (isKvr) {
        const int last = windowsNt() ? 29 : 99;
        for (int n = 0; n <= last; ++n) {
            char volume[8];
            volumeExtension(n, volume);
            regSetText(RegRoot::classes, volume, nullptr, "Kivora");
            regDeleteValue(RegRoot::classes, volume, "Content Type");
        }
    }
    if (shellIntegration && (isZip || isKvr))
        writeShellNew(ext, isKvr);
}

void giveBack(const char* ext, bool isKvr, const char* backup) {
    const DWORD existed = regReadNumber(RegRoot::currentUser, backup, "Exist", 1);
    char type[textSize];
    char content[textSize];
    char shellNew[textSize];
    regReadText(RegRoot::currentUser, backup, "Type", type, sizeof type);
    if (std::strcmp(type, "Kivora") == 0 || std::strcmp(type, "Kivora.ZIP") == 0)
        type[0] = 0;
    regReadText(RegRoot::currentUser, backup, "Content", content, sizeof content);
    char shellNewKey[keySize];
    join(shellNewKey, ext, "\\ShellNew");
    if (existed != 0) {
        regSetText(RegRoot::classes, ext, nullptr, type);
        if (content[0] != 0)
            regSetText(RegRoot::classes, ext, "Content Type", content);
        else
            regDeleteValue(RegRoot::classes, ext, "Content Type");
        regDeleteValue(RegRoot::classes, shellNewKey, "FileName");
        regReadText(RegRoot::currentUser, backup, "ShellNew", shellNew, sizeof shellNew);
        if (shellNew[0] == '*')
            regSetText(RegRoot::classes, shellNewKey, "NullFile", "");
        else if (shellNew[0] != 0)
            regSetText(RegRoot::classes, shellNewKey, "FileName", shellNew);
    } else {
        regDeleteTree(RegRoot::classes, shellNewKey);
        regDeleteTree(RegRoot::classes, ext);
    }
    if (!isKvr)
        return;
    for (int n = 0; n <= 99; ++n) {
        char volume[8];
        volumeExtension(n, volume);
        if (existed != 0 && type[0] != 0) {
            regSetText(RegRoot::classes, volume, nullptr, type);
            if (content[0] != 0)
                regSetText(RegRoot::classes, volume, "Content Type", content);
        } else {
            regDeleteTree(RegRoot::classes, volume);
        }
    }
}

} // namespace

void associateExtension(const char* ext, bool on, bool shellIntegration, bool isZip, bool isKvr) {
    char backup[keySize];
    join(backup, "Setup\\", ext);
    if (on)
        takeOver(ext, shellIntegration, isZip, isKvr, backup);
    else if (associatedWithArchiver(ext))
        giveBack(ext, isKvr, backup);
}
