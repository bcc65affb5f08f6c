#pragma once

#include "uninstall/setup_choices.h"

#include <string>
#include <vector>

namespace uninstall {

// Creates or deletes the archiver's shortcuts on the desktop, in the start menu and in the
// program groups as the choices say. groupPathOut, when given (programGroupPathSize bytes),
// gets the folder of the user's program group, or "" when none is made. Links that are not the
// archiver's (their target is not its file) are left alone and added to kept, with whatever
// else stays in a program group that is removed.
void applyShortcuts(const SetupChoices& choices, char* groupPathOut,
                    std::vector<std::string>& kept);

// A shell link at linkPath to target with the description; overwrites what is there.
bool createShortcut(const char* linkPath, const char* target, const char* description);

} // namespace uninstall
