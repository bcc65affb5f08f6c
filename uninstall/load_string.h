#pragma once

namespace uninstall {

// The string with that number, translated, in one of eight buffers taken in turn: valid
// until eight more strings have been loaded.
const char* loadString(unsigned number);

} // namespace uninstall
