#pragma once

#include <string>

#include <windows.h>

namespace uninstall {

// The module dialogs, strings and the program icon are loaded from: the language resource
// module "kvrlng.dll" when one is loaded, else the utility itself.
extern HINSTANCE resourceModule;
extern HINSTANCE ownInstance;

class ExtResource {
public:
    ExtResource() = default;
    ExtResource(const ExtResource&) = delete;
    ExtResource& operator=(const ExtResource&) = delete;
    ~ExtResource() { unload(); }

    // Loads "kvrlng.dll" from the folder of utilityPath as a resource module, running none of
    // its code; without it the utility's own instance stays the resource module.
    void load(HINSTANCE own, const std::wstring& utilityPath);
    void unload();
    bool loaded() const { return loaded_; }

private:
    bool loaded_ = false;
};

} // namespace uninstall
