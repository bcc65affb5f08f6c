/*
 * Checks how StringLoader fetches numbered strings through a reader function and translates them
 * when a language file is loaded, and how scale factors are parsed from a translation. readTable
 * answers for both tables with a text naming the table and the number, and fails for module
 * numbers from 5110 on, so each fallback shows in the result.
 */
#include "tests/unit/uninstall_memory_file.h"
#include "uninstall/scale_factors.h"
#include "uninstall/string_loader.h"
#include "uninstall/text_key.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace uninstall {

namespace {

// Own strings are "own N"; the resource module has only the strings below 5110.
bool readTable(StringTable table, unsigned number, char* buffer, int size) {
    if (table == StringTable::resourceModule && number >= 5110)
        return false;
    std::snprintf(buffer, std::size_t(size), "%s %u", table == StringTable::own ? "own" : "module",
                  number);
    return true;
}

TEST(UninstallStringLoader, EightBuffersInTurn) {
    const LanguageResources language;
    StringLoader loader(language, readTable);
    const char* first = loader.load(5101);
    const char* results[7];
    for (unsigned i = 0; i < 7; ++i)
        results[i] = loader.load(5102 + i);
    EXPECT_STREQ(first, "module 5101");
    for (unsigned i = 0; i < 7; ++i)
        EXPECT_STREQ(results[i], ("module " + std::to_string(5102 + i)).c_str());
    // The ninth load reuses the first buffer and overwrites it, so a pointer from load stays valid
    // only until eight more loads; 5113 is past the module's range, so its text comes from the own
    // table.
    const char* ninth = loader.load(5113);
    EXPECT_EQ(ninth, first);
    EXPECT_STREQ(first, "own 5113") << "a string the module lacks comes from the own table";
}

TEST(UninstallStringLoader, LanguageFileTranslatesTheOwnStrings) {
    LanguageResources language;
    MemoryFile file("***messages***\n" +
                    std::string(textKey(TextKind::string, nullptr, "own 5101").data()) +
                    "=\"eigen 5101\"\n" +
                    std::string(textKey(TextKind::string, nullptr, "module 5102").data()) +
                    "=\"Modul 5102\"\n");
    ASSERT_TRUE(language.load(file));
    StringLoader loader(language, readTable);
    // With a language file loaded, the own table's text is what gets translated: 5101 becomes its
    // translation, and 5102 gives the untranslated own text even though the module's text has an
    // entry.
    EXPECT_STREQ(loader.load(5101), "eigen 5101");
    EXPECT_STREQ(loader.load(5102), "own 5102");
}

TEST(UninstallStringLoader, LongStringsFillTheirBuffer) {
    const LanguageResources language;
    StringLoader loader(language, [](StringTable, unsigned, char* buffer, int size) {
        std::memset(buffer, 'x', std::size_t(size - 1));
        buffer[size - 1] = 0;
        return true;
    });
    // The reader fills every byte it is given except the last, so a length of bufferSize - 1 shows
    // that load passes the whole buffer size to the reader.
    EXPECT_EQ(std::strlen(loader.load(5101)), std::size_t(StringLoader::bufferSize - 1));
}

TEST(UninstallScaleFactors, ReadFromTheScaleEntry) {
    struct Case {
        const char* translation;
        int x;
        int y;
        bool scaling;
    };
    // A text that is empty or has no '*' keeps 100*100, and "*" parses both sides as 0. A leading
    // sign is taken and parsing stops at the first non-digit, a leading letter gives 0, and a
    // value beyond int is held at 2147483647; of these cases only 100*100 reports no scaling.
    const Case cases[] = {
        {"120*110", 120, 110, true}, {"100*100", 100, 100, false},
        {"", 100, 100, false},       {"120", 100, 100, false},
        {"*", 0, 0, true},           {"+90*-5x", 90, -5, true},
        {"a120*b", 0, 0, true},      {"99999999999999*1", 2147483647, 1, true},
    };
    for (const Case& c : cases) {
        const ScaleFactors factors = scaleFactorsOf(c.translation);
        EXPECT_EQ(factors.x, c.x) << c.translation;
        EXPECT_EQ(factors.y, c.y) << c.translation;
        EXPECT_EQ(factors.scaling(), c.scaling) << c.translation;
    }
    // -7 * 50 / 100 is -3.5, truncated to -3; 1000 times the largest int is held at the largest
    // int.
    EXPECT_EQ(scaled(-7, 50), -3) << "truncated toward zero";
    EXPECT_EQ(scaled(1000, 2147483647), 2147483647);
}

} // namespace

} // namespace uninstall
