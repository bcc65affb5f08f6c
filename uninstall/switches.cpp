/*
 * Scans a command line for slash or dash switches and picks the program's mode from them.
 */
#include "uninstall/switches.h"

#include <cctype>
#include <cstring>

namespace uninstall {

namespace {

// word must be lower case. A text shorter than word fails, since its NUL matches no letter.
bool startsWithNoCase(const char* text, const char* word) {
    for (; *word; ++text, ++word)
        if (std::tolower(static_cast<unsigned char>(*text)) != *word)
            return false;
    return true;
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

CommandLine scanSwitches(const char* commandLine) {
    CommandLine result;
    for (const char* word = std::strpbrk(commandLine, "/-"); word;
         word = std::strpbrk(word, "/-")) {
        ++word;
        if (startsWithNoCase(word, "setup")) {
            result.setupRequested = true;
        } else if ((word[0] == 's' || word[0] == 'S') && !isLetter(word[1])) {
            result.silentMode = true;
            continue;
        } else if (startsWithNoCase(word, "wait")) {
            result.actions.push_back(SwitchAction::wait);
        } else if (startsWithNoCase(word, "warning")) {
            result.actions.push_back(SwitchAction::warning);
        }
        ++result.modeSwitches;
    }
    return result;
}

Mode modeOf(const CommandLine& commandLine) {
    if (commandLine.setupRequested)
        return Mode::setup;
    // "/S" alone leaves modeSwitches at 0, which makes a silent uninstall; "/wait" alone gives
    // none.
    if (commandLine.modeSwitches == 0)
        return Mode::uninstall;
    return Mode::none;
}

} // namespace uninstall
