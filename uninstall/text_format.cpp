/*
 * Fills a format with one argument by copying characters, never through printf.
 */
#include "uninstall/text_format.h"

namespace uninstall {

void formatText(char* destination, int destinationSize, const char* format, const char* argument) {
    if (destinationSize <= 0)
        return;
    int length = 0;
    const auto put = [&](char c) {
        // Characters past destinationSize - 1 are dropped. With size 8, "100%% of %s" keeps "100%
        // of".
        if (length < destinationSize - 1)
            destination[length++] = c;
    };
    for (const char* p = format; *p; ++p) {
        // A '%' at the end sees p[1] as the NUL and is copied as it is.
        if (p[0] == '%' && p[1] == 's') {
            for (const char* a = argument; *a; ++a)
                put(*a);
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            put('%');
            ++p;
        } else {
            put(*p);
        }
    }
    destination[length] = 0;
}

} // namespace uninstall
