#include "uninstall/warning.h"

#include "uninstall/load_string.h"
#include "uninstall/text_format.h"
#include "uninstall/utility_state.h"

#include <array>
#include <cstdio>

namespace uninstall {

void showWarning() {
    std::array<char, 512> deleteNote;
    formatText(deleteNote.data(), int(deleteNote.size()), loadString(5106), utilityPath());
    std::array<char, 1024> text;
    std::snprintf(text.data(), text.size(), "%s\n%s", loadString(5105), deleteNote.data());
    MessageBoxA(nullptr, text.data(), loadString(5104), MB_ICONINFORMATION | MB_SETFOREGROUND);
}

} // namespace uninstall
