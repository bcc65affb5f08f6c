#pragma once

#include <vector>

namespace uninstall {

// Switches that act the moment they are read, in their order on the command line.
enum class SwitchAction {
    wait,    // pause 2 seconds
    warning, // show what is left to delete by hand
};

struct CommandLine {
    bool setupRequested = false;
    bool silentMode = false;
    // Switches that select a mode: every one but "s".
    int modeSwitches = 0;
    std::vector<SwitchAction> actions;
};

// Reads the switches: each '/' or '-' anywhere starts a word, compared without regard to
// case, and the search for the next goes on right behind that character.
CommandLine scanSwitches(const char* commandLine);

enum class Mode { setup, uninstall, none };

Mode modeOf(const CommandLine& commandLine);

} // namespace uninstall
