#include "uninstall/ext_resource.h"

#include <cstring>

namespace uninstall {

HINSTANCE resourceModule = nullptr;
HINSTANCE ownInstance = nullptr;

namespace {

const char languageModuleName[] = "kvrlng.dll";

// Mapped for its resources only: none of the module's code runs, its DllMain included.
// Windows before Vista refuses the image-resource flag; there the data file alone serves.
HMODULE loadAsResources(const char* path) {
    HMODULE module =
        LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module && GetLastError() == ERROR_INVALID_PARAMETER)
        module = LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    return module;
}

} // namespace

void ExtResource::load(HINSTANCE own, const char* utilityPath) {
    unload();
    ownInstance = own;
    resourceModule = own;
    char path[MAX_PATH];
    const char* slash = std::strrchr(utilityPath, '\\');
    if (const char* other = std::strrchr(utilityPath, '/'); other > slash)
        slash = other;
    const std::size_t folderLength = slash ? std::size_t(slash - utilityPath + 1) : 0;
    if (folderLength + sizeof languageModuleName > sizeof path)
        return;
    std::memcpy(path, utilityPath, folderLength);
    std::memcpy(path + folderLength, languageModuleName, sizeof languageModuleName);
    if (HMODULE module = loadAsResources(path)) {
        resourceModule = module;
        loaded_ = true;
    }
}

void ExtResource::unload() {
    if (!loaded_)
        return;
    FreeLibrary(resourceModule);
    resourceModule = ownInstance;
    loaded_ = false;
}

} // namespace uninstall
