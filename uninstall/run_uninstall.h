#pragma once

#include "uninstall/apply_setup.h"

namespace uninstall {

// Removes the archiver: its integration, its keys, the entries of "Uninstall.lst", and through
// a batch file started at the end, the utility and its folder.
void runUninstall();

// Gives every association back and deletes the archiver's keys, but for the backups of types
// that could not be given back.
SetupReport removeIntegration();

} // namespace uninstall
