/*
 * Checks the program's own INI reader, platform::IniFile, against the Windows profile reader
 * wrapped by Win32SettingsFile. Each tricky file is written to the temp folder and loaded by both
 * readers, and every lookup must return the same optional value. The files cover case, blanks,
 * quotes, repeated keys and sections, comments, line ends and lines without '='. The lookups
 * include absent sections and keys and an empty section name, and a missing file must give nullopt
 * from both readers.
 */
#include "platform/ini_file.h"
#include "platform/win32/settings_file.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Files that stress the reading rules; every lookup must give what the platform's reader
// gives.
const char* const trickyFiles[] = {
    // Case, blanks, quotes, repeated keys and sections, comments, CRLF.
    "[Prompt]\r\n"
    "msg1 = \"  padded line   \"\r\n"
    "MSG2=plain  \r\n"
    "msg3='single'\r\n"
    "msg4=\"unbalanced\r\n"
    "msg5=\"\"\r\n"
    "msg6=\"a\"b\"\r\n"
    "msg7 =   \r\n"
    "msg1=second\r\n"
    "; msg8=commented\r\n"
    "msg9=value ; not a comment\r\n"
    "  [ tm_limit ]  \r\n"
    "startResAfter=12\r\n"
    "[prompt]\r\n"
    "msg10=in the repeated section\r\n",
    // LF only, no final line end, keys before any section, a line without '='.
    "orphan=1\n"
    "[LEDScreen]\n"
    "no equals sign\n"
    "\tsize\t=\t14\n"
    "DCB=115200,N,8,1\n"
    "font=\xCB\xCE\xCC\xE5",
};

// These section and key pairs are tried on every file, including names absent from it, names
// padded with blanks and names in another case.
const std::pair<const char*, const char*> lookups[] = {
    {"prompt", "msg1"},
    {"PROMPT", "msg2"},
    {"prompt", "msg3"},
    {"prompt", "msg4"},
    {"prompt", "msg5"},
    {"prompt", "msg6"},
    {"prompt", "msg7"},
    {"prompt", "msg8"},
    {"prompt", "msg9"},
    {"prompt", "msg10"},
    {"tm_limit", "startResAfter"},
    {" tm_limit ", "startResAfter"},
    {"prompt", "missing"},
    {"nosection", "msg1"},
    {"", "orphan"},
    {"LEDScreen", "size"},
    {"ledscreen", "dcb"},
    {"LEDScreen", "font"},
    {"LEDScreen", "no equals sign"},
};

TEST(SettingsFile, OurReaderReadsAsThePlatformDoes) {
    char directory[MAX_PATH];
    GetTempPathA(MAX_PATH, directory);
    int n = 0;
    for (const char* contents : trickyFiles) {
        const std::string path =
            std::string(directory) + "inspline-tricky-" + std::to_string(n++) + ".ini";
        // The file is written in binary mode so the CRLF and LF line ends reach the disk
        // unchanged.
        std::ofstream(path, std::ios::binary) << contents;
        const platform::IniFile ours = platform::IniFile::load(path);
        const platform::win32::Win32SettingsFile theirs(path);
        for (const auto& [section, key] : lookups) {
            // The optionals themselves are compared, so a value present in one reader and absent
            // in the other also fails.
            EXPECT_EQ(ours.read(section, key), theirs.read(section, key))
                << "file " << n - 1 << ", [" << section << "] " << key;
        }
        // Each file is deleted after its lookups; n - 1 in the failure message names the file
        // being checked.
        DeleteFileA(path.c_str());
    }
}

TEST(SettingsFile, AMissingFileHoldsNothing) {
    const char* const path = "C:\\no\\such\\control.ini";
    // Both readers must report the key as absent, not as an empty string.
    EXPECT_EQ(platform::win32::Win32SettingsFile(path).read("prompt", "msg1"), std::nullopt);
    EXPECT_EQ(platform::IniFile::load(path).read("prompt", "msg1"), std::nullopt);
}

} // namespace
