#pragma once

#include "uninstall/registry.h"

namespace uninstall {

inline constexpr char shellExtensionClassId[] = "{7C3E5A10-2F4B-11D4-B6A2-5D0C8E1F3A97}";
inline constexpr char shellExtension64ClassId[] = "{7C3E5A10-9D61-11D4-B6A2-5D0C8E1F3A97}";

// Registers the archiver's shell extension dllName (a file of the utility's folder) under
// classId with its handlers, or removes them. The class itself goes into the given view; the
// handlers, which only name the class, into the normal one.
void registerShellExtension(bool on, const char* classId, const char* dllName, RegView view);

} // namespace uninstall
