#pragma once

#include "uninstall/setup_choices.h"

namespace uninstall {

inline constexpr char appPathKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Kivora.exe";

// Writes the archiver's integration into Windows as the choices say; all choices off remove
// it. groupPathOut (programGroupPathSize bytes) may be null.
void applySetup(const SetupChoices& choices, char* groupPathOut);

// Tells the shell that file associations changed.
void notifyAssociationsChanged();

} // namespace uninstall
