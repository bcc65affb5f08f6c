#pragma once

#include "uninstall/setup_choices.h"

#include <string>
#include <vector>

namespace uninstall {

// Creates or deletes the archiver's shortcuts on the desktop, in the start menu and in the
// program groups as the choices say. groupPathOut, when given, gets the folder of the user's
// program group, or "" when none is made. Links that are not the archiver's (their target is
// not its file) are left alone and added to kept (in UTF-8), with whatever else stays in a
// program group that is removed. Links that could not be written (a path too long, a folder
// that cannot be made) are added to notMade.
void applyShortcuts(const SetupChoices& choices, std::wstring* groupPathOut,
                    std::vector<std::string>& kept, std::vector<std::string>& notMade);

// A shell link at linkPath to target with the description; overwrites what is there.
bool createShortcut(const std::wstring& linkPath, const std::wstring& target,
                    const std::wstring& description);

} // namespace uninstall
