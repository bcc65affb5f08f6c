/*
 * Writes or removes the registry entries that make a shell extension DLL known. These are its
 * CLSID key with the in-process server path, handler keys that point at the class id, and an entry
 * in the shell's approved list. The CLSID keys go into the requested view and everything else into
 * the default one.
 */
#include "uninstall/shell_extension.h"

#include "uninstall/install_folder.h"

#include <cstdio>

namespace uninstall {

namespace {

const char approvedKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved";

// Keys whose default value names the class: the handler is the archiver's whatever class it
// is.
const char* const namedHandlerKeys[] = {
    "*\\shellex\\ContextMenuHandlers\\Kivora",
    "Folder\\shellex\\ContextMenuHandlers\\Kivora",
    "Folder\\shellex\\DragDropHandlers\\Kivora",
    "Drive\\shellex\\DragDropHandlers\\Kivora",
    "Directory\\shellex\\ContextMenuHandlers\\Kivora",
    "Directory\\shellex\\DragDropHandlers\\Kivora",
};

// Their default value is set to the class id, and on removal these keys are deleted whole.
const char* const dropHandlerKeys[] = {
    "Kivora\\shellex\\DropHandler",
    "Kivora.ZIP\\shellex\\DropHandler",
};

// Keys named after the class, with an empty default value.
const char* const classHandlerKeys[] = {
    "Kivora\\shellex\\ContextMenuHandlers\\",     "Kivora\\shellex\\PropertySheetHandlers\\",
    "Kivora.ZIP\\shellex\\ContextMenuHandlers\\", "Kivora.ZIP\\shellex\\PropertySheetHandlers\\",
    "exefile\\shellex\\PropertySheetHandlers\\",
};

using KeyName = char[300];

// With below set to "\InProcServer32", this gives "CLSID\{class id}\InProcServer32". snprintf cuts
// anything past the 300 bytes of KeyName.
void classKey(KeyName& key, const char* classId, const char* below) {
    std::snprintf(key, sizeof key, "CLSID\\%s%s", classId, below);
}

void registerClass(const char* classId, const char* dllName, RegView view) {
    const std::wstring path = inUtilityFolder(dllName);
    // Nothing of the class is written when the DLL file is missing from the utility folder, so no
    // class points at an absent file.
    if (path.empty() || GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return;
    KeyName key;
    classKey(key, classId, "");
    regSetText(RegRoot::classes, key, nullptr, "Kivora", view);
    classKey(key, classId, "\\InProcServer32");
    regSetText(RegRoot::classes, key, nullptr, path, view);
    regSetText(RegRoot::classes, key, "ThreadingModel", "Apartment", view);
}

} // namespace

void registerShellExtension(bool on, const char* classId, const char* dllName, RegView view) {
    KeyName key;
    if (on) {
        registerClass(classId, dllName, view);
        for (const char* handler : classHandlerKeys) {
            // The class id becomes the last key name, as in "...\ContextMenuHandlers\{class id}".
            std::snprintf(key, sizeof key, "%s%s", handler, classId);
            regSetEmptyDefault(RegRoot::classes, key);
        }
        for (const char* handler : dropHandlerKeys)
            regSetText(RegRoot::classes, handler, nullptr, classId);
        for (const char* handler : namedHandlerKeys)
            regSetText(RegRoot::classes, handler, nullptr, classId);
        regSetText(RegRoot::localMachine, approvedKey, classId, "Kivora shell extension");
        return;
    }
    // The InProcServer32 key is removed before its parent CLSID key, both in the requested view.
    classKey(key, classId, "\\InProcServer32");
    regDeleteKey(RegRoot::classes, key, view);
    classKey(key, classId, "");
    regDeleteKey(RegRoot::classes, key, view);
    for (const char* handler : classHandlerKeys) {
        std::snprintf(key, sizeof key, "%s%s", handler, classId);
        regDeleteKey(RegRoot::classes, key);
    }
    for (const char* handler : dropHandlerKeys)
        regDeleteKey(RegRoot::classes, handler);
    // Only the default value is removed from the named handler keys; the keys themselves stay.
    for (const char* handler : namedHandlerKeys)
        regDeleteValue(RegRoot::classes, handler, nullptr);
    regDeleteValue(RegRoot::localMachine, approvedKey, classId);
}

} // namespace uninstall
