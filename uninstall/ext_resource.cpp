#include "uninstall/ext_resource.h"

namespace uninstall {

HINSTANCE resourceModule = nullptr;
HINSTANCE ownInstance = nullptr;

namespace {

const wchar_t languageModuleName[] = L"kvrlng.dll";

// Mapped for its resources only: none of the module's code runs, its DllMain included.
// Windows before Vista refuses the image-resource flag; there the data file alone serves.
HMODULE loadAsResources(const wchar_t* path) {
    HMODULE module =
        LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module && GetLastError() == ERROR_INVALID_PARAMETER)
        module = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    return module;
}

} // namespace

void ExtResource::load(HINSTANCE own, const std::wstring& utilityPath) {
    unload();
    ownInstance = own;
    resourceModule = own;
    const std::size_t slash = utilityPath.find_last_of(L"\\/");
    const std::wstring path =
        utilityPath.substr(0, slash == std::wstring::npos ? 0 : slash + 1) + languageModuleName;
    if (HMODULE module = loadAsResources(path.c_str())) {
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
