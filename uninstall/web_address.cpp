#include "uninstall/web_address.h"

#include <cctype>
#include <cstring>

namespace uninstall {

namespace {

bool startsWithNoCase(const char* text, const char* start) {
    for (; *start; ++text, ++start)
        if (std::tolower(static_cast<unsigned char>(*text)) != *start)
            return false;
    return true;
}

} // namespace

bool isWebAddress(const char* text) {
    const char* host = startsWithNoCase(text, "http://")    ? text + 7
                       : startsWithNoCase(text, "https://") ? text + 8
                                                            : nullptr;
    if (!host || *host == 0 || *host == '/')
        return false;
    for (const char* c = text; *c; ++c)
        if (static_cast<unsigned char>(*c) <= ' ' || *c == '"' || *c == 0x7F)
            return false;
    return true;
}

} // namespace uninstall
