#pragma once

#include "uninstall/setup_choices.h"

#include <string>
#include <vector>

namespace uninstall {

inline constexpr char appPathKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Kivora.exe";

// What a setup or its removal could not do as asked, for the user to know.
struct SetupReport {
    // File types that the archiver held and that could not be given back to their owner.
    std::vector<std::string> typesNotGivenBack;
    // Shortcuts and program-group entries that are not the setup's and so stay, in UTF-8.
    std::vector<std::string> itemsKept;
    // Shortcuts that were asked for and could not be written, in UTF-8.
    std::vector<std::string> linksNotMade;
};

// Writes the archiver's integration into Windows as the choices say: what is unticked is
// given back or removed. groupPathOut may be null.
SetupReport applySetup(const SetupChoices& choices, std::wstring* groupPathOut);

// Removes all of the integration, ".rev" and the archiver's file types included.
SetupReport removeSetup();

// The report as lines for a message, in UTF-8; empty when there is nothing to say.
std::string setupReportText(const SetupReport& report);

// Tells the shell that file associations changed.
void notifyAssociationsChanged();

} // namespace uninstall
