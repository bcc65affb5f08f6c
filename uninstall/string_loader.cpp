#include "uninstall/string_loader.h"

namespace uninstall {

const char* StringLoader::load(unsigned number) {
    char* buffer = buffers_[next_].data();
    next_ = (next_ + 1) % bufferCount;
    buffer[0] = 0;
    // A language file is keyed by the English texts, so it always starts from those.
    if (language_.loaded() || !reader_(StringTable::resourceModule, number, buffer, bufferSize)) {
        buffer[0] = 0;
        reader_(StringTable::own, number, buffer, bufferSize);
    }
    language_.translateText(buffer, bufferSize, buffer, nullptr, TextKind::string);
    return buffer;
}

} // namespace uninstall
