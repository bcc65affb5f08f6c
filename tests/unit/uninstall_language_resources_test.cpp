/*
 * Checks how LanguageResources finds the messages section in a language file read through a
 * LanguageFileSource, which lines of that section become translations, and how translateText
 * copies a result into a caller's buffer. Each test builds the file as a string from entries whose
 * keys come from textKey, loads it from a MemoryFile and compares what translated() returns. A
 * file that does not load, or a text with no entry, comes back unchanged. The last test covers how
 * settleDirection combines the file's writing-direction entry with the module's own flag.
 */
#include "tests/unit/uninstall_memory_file.h"
#include "uninstall/language_resources.h"
#include "uninstall/text_key.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace uninstall {

namespace {

// Every file below that should load puts this line at the start of its section.
const std::string markerLine = "***messages*** Deutsch\r\n";

// Builds one key="translation" line without a line end, so each test can pick the ending or leave
// it off; the key is the zero-terminated text textKey returns for the kind, context and text.
std::string entry(TextKind kind, const char* context, const char* text,
                  const std::string& translation) {
    return std::string(textKey(kind, context, text).data()) + "=\"" + translation + "\"";
}

std::string stringEntry(const char* text, const std::string& translation) {
    return entry(TextKind::string, nullptr, text, translation) + "\r\n";
}

// Returns the resources by value; a failed load is recorded as a test failure, but the unloaded
// resources are still returned.
LanguageResources loaded(const std::string& file) {
    LanguageResources language;
    MemoryFile source(file);
    EXPECT_TRUE(language.load(source));
    return language;
}

// The buffer starts filled with '#', so it holds a zero byte only where translateText writes one;
// size defaults to 512 bytes.
std::string translated(const LanguageResources& language, const char* text,
                       const char* context = nullptr, TextKind kind = TextKind::string,
                       int size = 512) {
    std::vector<char> buffer(size, '#');
    language.translateText(buffer.data(), size, text, context, kind);
    return buffer.data();
}

TEST(UninstallTextKey, KnownKeys) {
    struct Case {
        TextKind kind;
        const char* context;
        const char* text;
        const char* key;
    };
    // Each kind, context and text must give exactly the listed key; per the case notes, the empty
    // dialog text and the LTR pair are the entries read for scale factors and writing direction.
    const Case cases[] = {
        {TextKind::string, nullptr, "Uninstall completed", "29b544f7"},
        {TextKind::dialog, "CONTEXTITEMS", "Test a&rchive", "e4059898"},
        {TextKind::dialog, "CONTEXTITEMS", "", "e70335f9"}, // scale factors
        {TextKind::dialog, "LTR", "LTR", "50a17ae8"},       // writing direction
    };
    for (const Case& c : cases)
        EXPECT_STREQ(textKey(c.kind, c.context, c.text).data(), c.key) << c.text;
}

TEST(UninstallLanguageResources, MarkerFoundOnlyInTheSearchedRange) {
    const std::string section = markerLine + stringEntry("Uninstall completed", "Fertig");
    struct Case {
        const char* what;
        std::string file;
        bool used;
    };
    // Padding of 523264 bytes puts the marker at the last offset the search reaches, and one more
    // byte puts it out of reach. The 16- and 15-byte cases end the file inside a run of
    // '***messages**' followed by dots, so a match at the very end needs 16 bytes left from its
    // start.
    const Case cases[] = {
        {"at the start", section, true},
        {"at the last offset searched", std::string(523264, 'x') + section, true},
        {"one byte further", std::string(523265, 'x') + section, false},
        {"across two blocks", std::string(8176 + 8192 - 20, ' ') + section, true},
        {"16 bytes before the end", std::string(100, '\n') + "***messages**...", true},
        {"15 bytes before the end", std::string(100, '\n') + "***messages**..", false},
        {"no marker", "**messages***\r\n" + stringEntry("Uninstall completed", "Fertig"), false},
    };
    for (const Case& c : cases) {
        LanguageResources language;
        MemoryFile source(c.file);
        EXPECT_EQ(language.load(source), c.used) << c.what;
        EXPECT_EQ(language.loaded(), c.used) << c.what;
        // Only files ending with the Fertig entry can check a translation; for a file that is not
        // used, the text must come back unchanged.
        if (c.file.ends_with("Fertig\"\r\n")) {
            EXPECT_EQ(translated(language, "Uninstall completed"),
                      c.used ? "Fertig" : "Uninstall completed")
                << c.what;
        }
    }
}

TEST(UninstallLanguageResources, SectionCutAfter65536Bytes) {
    const std::string preamble = "ignored preamble\r\n";
    const std::string beyond = stringEntry("Kivora help", "Hilfe");
    std::string file = preamble + markerLine + stringEntry("Uninstall completed", "Fertig");
    // The entry's line begins 2 bytes before the cut.
    file += std::string(65534 - 2 - (file.size() - preamble.size()), '-') + "\r\n";
    file += beyond;
    const LanguageResources language = loaded(file);
    EXPECT_EQ(translated(language, "Uninstall completed"), "Fertig");
    EXPECT_EQ(translated(language, "Kivora help"), "Kivora help");

    // Its closing quote on the last byte of the section.
    file.erase(file.size() - beyond.size() - 16, 14);
    EXPECT_EQ(translated(loaded(file), "Kivora help"), "Hilfe");
}

TEST(UninstallLanguageResources, LinesAndEscapes) {
    // The section mixes \n, \r and \r\n line ends, a comment line, an empty line, a form feed and
    // lines indented by a blank or a tab; only unindented key lines count as entries.
    const std::string file =
        markerLine + "; comment line\n\n" +
        stringEntry("Uninstall completed", R"(Sag \"ja\"\nund \\n \q)") + " " +
        stringEntry("Kivora help", "Hilfe") + "\t" + stringEntry("Console KVR manual", "Handbuch") +
        "\f\r\r\n" + entry(TextKind::dialog, "DONEDLG", "Done", "Fertig") + "\n" +
        entry(TextKind::dialog, "SETUPDLG", "Done", "Weiter") + "\r" +
        entry(TextKind::string, nullptr, "Kivora archive", "Archiv \"alt\" und neu") + "\n" +
        entry(TextKind::string, nullptr, "Kivora archiver", "ohne Ende") + "\n";
    const LanguageResources language = loaded(file);
    EXPECT_EQ(translated(language, "Uninstall completed"), "Sag \"ja\"\nund \\n \\q");
    EXPECT_EQ(translated(language, "Kivora help"), "Kivora help") << "indented by a blank";
    EXPECT_EQ(translated(language, "Console KVR manual"), "Console KVR manual")
        << "indented by a tab";
    // The same text under two dialog contexts gets separate translations, while a third context or
    // the string kind finds none.
    EXPECT_EQ(translated(language, "Done", "DONEDLG", TextKind::dialog), "Fertig");
    EXPECT_EQ(translated(language, "Done", "SETUPDLG", TextKind::dialog), "Weiter");
    EXPECT_EQ(translated(language, "Done", "CONTEXTITEMS", TextKind::dialog), "Done");
    EXPECT_EQ(translated(language, "Done"), "Done") << "a string is not a dialog text";
    // Quotes inside the text need no escaping, because the translation runs to the last quote on
    // the line.
    EXPECT_EQ(translated(language, "Kivora archive"), "Archiv \"alt\" und neu")
        << "up to the last quote";
    EXPECT_EQ(translated(language, "not in the file"), "not in the file");
}

// Only a line of the form key="text" translates; any other line of the key leaves the text
// untranslated, never taking the next line's text or losing a character.
TEST(UninstallLanguageResources, LinesNotOfTheFormKeyQuoteText) {
    const std::string key = textKey(TextKind::string, nullptr, "Uninstall completed").data();
    const std::string next = "\r\n; next line\r\n";
    // Each case puts one or two lines for the key after the marker, and next adds a following
    // comment line that a text running to the line end could take from. A missing closing quote is
    // accepted only on the file's last line. An empty quoted text gives an empty translation, a
    // malformed line does not hide a later correct one, and of two correct lines the first wins.
    const struct {
        std::string lines;
        const char* translation;
    } cases[] = {
        {key + next, "Uninstall completed"},
        {key + "\r\n\"Fertig\"\r\n", "Uninstall completed"},
        {key + "=Fertig" + next, "Uninstall completed"},
        {key + " =\"Fertig\"" + next, "Uninstall completed"},
        {key + ":\"Fertig\"" + next, "Uninstall completed"},
        {key + "=\"Fertig" + next, "Uninstall completed"},
        {key + "=\"Fertig", "Fertig"}, // the last line, no line end after it
        {key + "=\"\"" + next, ""},
        {key + "=Falsch\r\n" + key + "=\"Fertig\"" + next, "Fertig"},
        {key + "=\"Erste\"\r\n" + key + "=\"Zweite\"" + next, "Erste"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(translated(loaded(markerLine + c.lines), "Uninstall completed"), c.translation)
            << c.lines;
}

TEST(UninstallLanguageResources, LastLineWithoutLineEndCutAt255) {
    const std::string text(300, 'a');
    const std::string file = markerLine + entry(TextKind::string, nullptr, "Kivora help", text);
    // The entry is the file's last line, with no line end, and only 255 of its 300 characters are
    // kept.
    EXPECT_EQ(translated(loaded(file), "Kivora help"), std::string(255, 'a'));
}

TEST(UninstallLanguageResources, LongTranslationsCutToTheirBuffer) {
    const std::string text(2000, 'b');
    const LanguageResources language = loaded(markerLine + stringEntry("Kivora help", text));
    for (int size : {1, 2, 512, 1024}) {
        // The extra 16 bytes keep a write at buffer[size] inside the vector, where it shows as a
        // changed '#'; a size of 1 leaves room only for the terminator.
        std::vector<char> buffer(size + 16, '#');
        language.translateText(buffer.data(), size, "Kivora help", nullptr, TextKind::string);
        EXPECT_EQ(std::string(buffer.data()), std::string(size - 1, 'b')) << size;
        EXPECT_EQ(buffer[size], '#') << "written past a buffer of " << size;
    }
    // An untranslated text is cut the same way, also when it is translated in place.
    std::array<char, 8> buffer{};
    language.translateText(buffer.data(), int(buffer.size()), "not in the file", nullptr,
                           TextKind::string);
    // The untranslated text is cut the same way: 8 bytes hold "not in " and the terminator.
    EXPECT_STREQ(buffer.data(), "not in ");
    std::array<char, 32> inPlace{"Kivora help"};
    // Source and destination are the same array; the 2000-character translation replaces the text
    // and is cut to 31 characters.
    language.translateText(inPlace.data(), int(inPlace.size()), inPlace.data(), nullptr,
                           TextKind::string);
    EXPECT_EQ(std::string(inPlace.data()), std::string(31, 'b'));
}

TEST(UninstallLanguageResources, WithoutFileTextsStayAsTheyAre) {
    const LanguageResources language;
    EXPECT_FALSE(language.loaded());
    EXPECT_EQ(translated(language, "Uninstall completed"), "Uninstall completed");
}

TEST(UninstallLanguageResources, UnreadableSectionIsLoadedEmpty) {
    const std::string file =
        std::string(20000, ' ') + markerLine + stringEntry("Uninstall completed", "Fertig");
    LanguageResources language;
    // Every read that starts at or past offset 20000, where the marker begins, fails. The marker
    // can only be seen through a read begun earlier, and the section itself cannot be read; the
    // load still succeeds and counts as loaded, but no translation is known.
    MemoryFile source(file, 20000);
    EXPECT_TRUE(language.load(source));
    EXPECT_TRUE(language.loaded());
    EXPECT_EQ(translated(language, "Uninstall completed"), "Uninstall completed");
}

TEST(UninstallLanguageResources, WritingDirection) {
    struct Case {
        std::string file;
        bool moduleHasRtlDialog;
        bool rightToLeft;
    };
    const std::string rtl = entry(TextKind::dialog, "LTR", "LTR", "RTL") + "\n";
    const std::string other = entry(TextKind::dialog, "LTR", "LTR", "RTL ") + "\n";
    // Only a translation of exactly "RTL" makes the file right-to-left, and "RTL " with a trailing
    // blank does not; the module flag gives right-to-left in every case listed, with or without a
    // file.
    const Case cases[] = {
        {"", false, false},
        {"", true, true},
        {markerLine + rtl, false, true},
        {markerLine + other, false, false},
        {markerLine + other, true, true},
    };
    for (const Case& c : cases) {
        LanguageResources language;
        MemoryFile source(c.file);
        // The result is ignored because the empty file is not expected to load.
        language.load(source);
        language.settleDirection(c.moduleHasRtlDialog);
        EXPECT_EQ(language.rightToLeft(), c.rightToLeft) << c.file << c.moduleHasRtlDialog;
    }
}

} // namespace

} // namespace uninstall
