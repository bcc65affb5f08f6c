/*
 * Checks applyRowUpdates, which applies update statements of one recognised form to a single row
 * held in memory. It applies only statements whose table and key value match; each case starts
 * from the same row and states whether the text is taken and what the row becomes.
 */
#include "db/row_updates.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace inspline {
namespace {

struct Case {
    const char* name;
    std::string text;
    bool applied;
    DbRow after;
};

TEST(RowUpdates, TheStatementsTheLineWritesChangeTheFollowedRowOnly) {
    // The key value holds a quote, so statements must write it doubled ('A''1') to match.
    const DbRow before{{"RegisterNumber", "A'1"}, {"AxleWeight1", "700"}, {"BFLAx1", std::nullopt}};
    const Case cases[] = {
        {"spaced, two columns",
         "update workdata set \"AxleWeight1\" = 810,\"WWeightL1\" = 400 where \"RegisterNumber\" "
         "= 'A''1';",
         true,
         {{"RegisterNumber", "A'1"},
          {"AxleWeight1", "810"},
          {"BFLAx1", std::nullopt},
          {"WWeightL1", "400"}}},
        {"tight, with a series and a second statement",
         "update workdata set \"SuspSerL1\"='1,2;3 ''x'' where' where \"RegisterNumber\"='A''1';"
         " update workdata set \"AbsorbL1\"=-4.5 where \"RegisterNumber\"='A''1';",
         true,
         {{"RegisterNumber", "A'1"},
          {"AxleWeight1", "700"},
          {"BFLAx1", std::nullopt},
          {"SuspSerL1", "1,2;3 'x' where"},
          {"AbsorbL1", "-4.5"}}},
        {"another vehicle and the history row pass over",
         "update workdata set \"AxleWeight1\"=1 where \"RegisterNumber\"='B2'; update wastebook "
         "set \"BFLAx1\"=2 where \"TestDateTime\" = '2026-12-13 01:02:03' and "
         "\"RegisterNumber\" = 'A''1';",
         true, before},
        {"further conditions hold on the row or pass it over",
         "update workdata set \"BFLAx1\"=3 where \"RegisterNumber\"='A''1' and "
         "\"AxleWeight1\"=700; update workdata set \"BFLAx1\"=4 where \"RegisterNumber\"="
         "'A''1' and \"AxleWeight1\"=800;",
         true,
         {{"RegisterNumber", "A'1"}, {"AxleWeight1", "700"}, {"BFLAx1", "3"}}},
        {"a statement of another form",
         "update workdata set \"AxleWeight1\"=\"AxleWeight1\"+1 "
         "where \"RegisterNumber\"='A''1';",
         false, before},
        {"an unclosed literal", "update workdata set \"BFLAx1\"='12 where", false, before},
        {"no row named", "update workdata set \"BFLAx1\"=12;", false, before},
    };
    // Statements for another table or another key value leave the row as it is but still count as
    // applied, and columns the row lacks are added. Another form of statement, an unclosed literal
    // or a statement with no where clause returns false and leaves the row unchanged.
    for (const Case& c : cases) {
        DbRow row = before;
        EXPECT_EQ(applyRowUpdates(c.text, "workdata", "RegisterNumber", "A'1", row), c.applied)
            << c.name;
        EXPECT_EQ(row, c.after) << c.name;
    }
}

} // namespace
} // namespace inspline
