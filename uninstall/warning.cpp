#include "uninstall/warning.h"

#include "uninstall/load_string.h"
#include "uninstall/text_format.h"
#include "uninstall/utility_state.h"
#include "uninstall/win32/uninstall_files.h"

#include <string>

namespace uninstall {

// In UTF-8 to the wide message box: the utility's path as it is, never a best fit that names
// another folder.
void showWarning() {
    const std::string format = utf8FromAnsi(loadString(5106));
    const std::string utility = utf8FromWide(utilityPath());
    std::string deleteNote(format.size() * (utility.size() + 1) + 1, '\0');
    formatText(deleteNote.data(), int(deleteNote.size()), format.c_str(), utility.c_str());
    deleteNote.resize(deleteNote.find('\0'));
    const std::string text = utf8FromAnsi(loadString(5105)) + "\n" + deleteNote;
    MessageBoxW(nullptr, wideFromUtf8(text).c_str(),
                wideFromUtf8(utf8FromAnsi(loadString(5104))).c_str(),
                MB_ICONINFORMATION | MB_SETFOREGROUND);
}

} // namespace uninstall
