#include "uninstall/install_folder.h"

#include "uninstall/utility_state.h"

#include <cstring>

namespace uninstall {

const char* utilityFolder() {
    static char folder[MAX_PATH] = "";
    if (folder[0] == 0) {
        std::strcpy(folder, utilityPath());
        if (char* slash = std::strrchr(folder, '\\')) {
            const bool root = slash == folder + 2 && folder[1] == ':';
            slash[root ? 1 : 0] = 0;
        }
    }
    return folder;
}

bool inUtilityFolder(const char* name, char (&path)[MAX_PATH]) {
    const char* folder = utilityFolder();
    const std::size_t folderLength = std::strlen(folder);
    const bool hasSlash = folderLength > 0 && folder[folderLength - 1] == '\\';
    if (folderLength + 1 + std::strlen(name) >= MAX_PATH) {
        path[0] = 0;
        return false;
    }
    std::strcpy(path, folder);
    if (!hasSlash)
        std::strcat(path, "\\");
    std::strcat(path, name);
    return true;
}

} // namespace uninstall
