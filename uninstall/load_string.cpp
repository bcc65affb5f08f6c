/*
 * Gives loadString one StringLoader, built with languageResources and a reader of the Windows
 * string tables of either the utility's own module or the resource module.
 */
#include "uninstall/load_string.h"

#include "uninstall/string_loader.h"
#include "uninstall/utility_state.h"

namespace uninstall {

namespace {

bool readStringTable(StringTable table, unsigned number, char* buffer, int size) {
    const HINSTANCE module = table == StringTable::own ? ownInstance : resourceModule;
    return LoadStringA(module, number, buffer, size) > 0;
}

} // namespace

const char* loadString(unsigned number) {
    // Built on the first call and shared by every later one.
    static StringLoader loader(languageResources, readStringTable);
    return loader.load(number);
}

} // namespace uninstall
