#include "uninstall/path_component.h"
#include "uninstall/web_address.h"

#include <gtest/gtest.h>

namespace uninstall {

namespace {

// Link names come from translations: a name that could reach out of the program group, or
// open a device, is refused.
TEST(UninstallNames, FileNamesFromTranslations) {
    const struct {
        const char* name;
        bool usable;
    } cases[] = {
        {"Kivora help", true},
        {"Aide de Kivora", true},
        {"Hilfe zu Kivora (deutsch)", true},
        {"..name", true},
        {"", false},
        {"..", false},
        {". .", false},
        {"..\\..\\..\\Users\\Public\\Desktop\\Chrome", false},
        {"../Chrome", false},
        {"C:Chrome", false},
        {"help:stream", false},
        {"a*b", false},
        {"tab\there", false},
        {"CON", false},
        {"nul.txt", false},
        {"COM\xC2\xB9", false}, // superscript one in UTF-8
        {"LPT\xB3", false},     // superscript three in code page 1252
        {"COM\xC2\xB2.lnk", false},
        {"COM\xC2\xB4", true}, // an acute accent is no digit
        {"COM12", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(usableFileName(c.name), c.usable) << c.name;
}

TEST(UninstallNames, WebAddresses) {
    const struct {
        const char* text;
        bool address;
    } cases[] = {
        {"https://kivora.example.org/", true},
        {"HTTP://kivora.example.org/download?x=1", true},
        {"http://", false},
        {"https:///path", false},
        {"C:\\Windows\\System32\\calc.exe", false},
        {"calc.exe", false},
        {"file:///C:/Windows/System32/calc.exe", false},
        {"https://a.example/ \"C:\\x.exe\"", false},
        {"https://a.example/\t", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isWebAddress(c.text), c.address) << c.text;
}

} // namespace

} // namespace uninstall
