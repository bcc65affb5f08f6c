#pragma once

#include "uninstall/language_resources.h"

#include <array>
#include <functional>

namespace uninstall {

enum class StringTable {
    own,            // the utility's own English table
    resourceModule, // the language resource module's, or the own one when none is loaded
};

// Copies string number of a table into buffer (at most size - 1 characters and a NUL);
// false when the table has no such string.
using StringTableReader =
    std::function<bool(StringTable table, unsigned number, char* buffer, int size)>;

// Numbered strings, translated, in eight buffers taken in turn: the results of the last
// eight loads stay valid together.
class StringLoader {
public:
    static constexpr int bufferCount = 8;
    static constexpr int bufferSize = 512;

    StringLoader(const LanguageResources& language, StringTableReader reader)
        : language_(language), reader_(std::move(reader)) {}

    const char* load(unsigned number);

private:
    const LanguageResources& language_;
    StringTableReader reader_;
    std::array<std::array<char, bufferSize>, bufferCount> buffers_{};
    int next_ = 0;
};

} // namespace uninstall
