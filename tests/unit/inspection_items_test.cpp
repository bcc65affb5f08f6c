/*
 * Checks how readInspectionItems fills the shared inspectionItems list from the numbered sections
 * of an ini file. Sections are read from 1 up to the first missing number, at most 200 are kept,
 * and each reading clears what the last one left.
 */
#include "config/inspection_items.h"
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <string>

namespace inspline {

namespace {

using platform::IniFile;

// Builds sections from..to inclusive, each named colk. For example, 1 to 2 gives two sections
// named col1 and col2.
std::string sections(int from, int to) {
    std::string text;
    for (int k = from; k <= to; ++k) {
        text += "[" + std::to_string(k) + "]\nname=col" + std::to_string(k) + "\n";
    }
    return text;
}

TEST(InspectionItems, ReadUpToTheFirstMissingItem) {
    // Section 3 is missing, so section 4 is never read, and every slot after the second stays
    // empty.
    readInspectionItems(IniFile::parse("[1]\nname=SideSlip\n[2]\nname=Brake1\n[4]\nname=Late\n"));
    EXPECT_EQ(inspectionItems[0], "SideSlip");
    EXPECT_EQ(inspectionItems[1], "Brake1");
    for (std::size_t k = 2; k < inspectionItems.size(); ++k) {
        EXPECT_EQ(inspectionItems[k], "") << k;
    }
}

TEST(InspectionItems, PlateAndTimeColumnsKeepTheirPlaceEmpty) {
    // The exact names TestDateTime and RegisterNumber leave their slots empty, while a lower-case
    // spelling is kept as it stands.
    readInspectionItems(IniFile::parse("[1]\nname=TestDateTime\n[2]\nname=RegisterNumber\n"
                                       "[3]\nname=testdatetime\n[4]\nname=nono\n[5]\nname=x\n"));
    EXPECT_EQ(inspectionItems[0], "");
    EXPECT_EQ(inspectionItems[1], "");
    EXPECT_EQ(inspectionItems[2], "testdatetime");
    EXPECT_EQ(inspectionItems[3], "");
    EXPECT_EQ(inspectionItems[4], "");
}

TEST(InspectionItems, AtMostTwoHundredAndEachReadingStartsAfresh) {
    // Of 250 sections only 200 are kept: slot 199 holds col200. The empty file that follows clears
    // both slots.
    readInspectionItems(IniFile::parse(sections(1, 250)));
    EXPECT_EQ(inspectionItems[0], "col1");
    EXPECT_EQ(inspectionItems[199], "col200");

    readInspectionItems(IniFile::parse(""));
    EXPECT_EQ(inspectionItems[0], "");
    EXPECT_EQ(inspectionItems[199], "");
}

} // namespace

} // namespace inspline
