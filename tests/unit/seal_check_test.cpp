/*
 * Tests checkSeals, which checks stored test rows against per-line chains of seals, and findSeal,
 * which finds a seal from printed text. Stored stands in for the database: test() replaces a
 * plate's current row, adds a history row when asked, and appends a seal chained to the line's
 * previous seal through sealOf. Each case tampers with or extends a fresh three-test store, then
 * compares the findings, reduced to short text, with the findings expected.
 */
#include "db/seal_check.h"
#include "db/sealed_content.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace inspline {
namespace {

using Texts = std::vector<std::string>;

// A row of the columns the tests touch; force and curve vary per test, and AxleWeight1 is left
// empty.
DbRow testRow(const std::string& plate, const std::string& time, const std::string& force,
              const std::string& curve) {
    return {{"RegisterNumber", plate}, {"TestDateTime", time},
            {"RepeatTimes", "2"},      {"SideSlip1", "2.5"},
            {"BFLAx1", force},         {"BFRAx1", "2900"},
            {"BFLSerialAx1", curve},   {"AxleWeight1", std::nullopt}};
}

// What the database holds: the seals and the two tables of the tests' rows.
struct Stored {
    std::vector<SealRecord> seals;
    std::vector<DbRow> workdata;
    std::vector<DbRow> wastebook;

    // The current row of a plate; callers ask only for plates that are stored.
    DbRow& vehicle(const std::string& plate) {
        return *std::find_if(workdata.begin(), workdata.end(), [&](const DbRow& row) {
            return valueOf(row, "RegisterNumber") == plate;
        });
    }
    // The first seal with that line and sequence; callers ask only for seals that exist.
    SealRecord& seal(int line, std::int64_t sequence) {
        return *std::find_if(seals.begin(), seals.end(), [&](const SealRecord& s) {
            return s.line == line && s.sequence == sequence;
        });
    }

    // Stores a test's rows and seals it as the next of its line, as the program does.
    void test(int line, const DbRow& row, bool history) {
        // A plate keeps one current row, so a new test replaces the old row, while history rows
        // accumulate.
        const std::string plate = valueOf(row, "RegisterNumber");
        std::erase_if(workdata,
                      [&](const DbRow& r) { return valueOf(r, "RegisterNumber") == plate; });
        workdata.push_back(row);
        if (history) {
            wastebook.push_back(row);
        }
        seals.push_back(sealed(line, row, history));
    }

    SealRecord sealed(int line, const DbRow& row, bool history) const {
        SealRecord seal;
        seal.line = line;
        seal.previousSeal = firstPreviousSeal();
        for (const SealRecord& s : seals) {
            if (s.line == line && s.sequence > seal.sequence) {
                seal.sequence = s.sequence;
                seal.previousSeal = s.seal;
            }
        }
        ++seal.sequence;
        seal.plate = valueOf(row, "RegisterNumber");
        seal.testTime = valueOf(row, "TestDateTime");
        // The content covers the line, the current row and, when one is kept, the history row.
        seal.content = sealedContent(line, row, history ? std::optional(row) : std::nullopt);
        seal.seal = sealOf(seal.previousSeal, seal.content);
        return seal;
    }
};

// Three tests on line 1: A and C with history rows, B without.
Stored threeTests() {
    Stored stored;
    stored.test(1, testRow("B-A 1", "2026-12-14 08:00:00", "3100", "10 20 30 "), true);
    stored.test(1, testRow("B-B 2", "2026-12-14 08:10:00", "800", "5 6 "), false);
    stored.test(1, testRow("B-C 3", "2026-12-14 08:20:00", "4000", "7 "), true);
    return stored;
}

// A finding in short: kind, line/sequence of the seal it concerns, table, plate, columns.
std::string shortly(const SealFinding& f) {
    // The names follow the order of SealFinding's kinds, because the kind is used as the index.
    static const char* const kinds[] = {"sealMismatch",     "recordMismatch", "sequenceMissing",
                                        "sequenceRepeated", "chainBroken",    "rowChanged",
                                        "rowGone",          "rowAdded",       "unsealed"};
    std::string text = kinds[static_cast<int>(f.kind)];
    // A finding with no line leaves out the line/sequence part; a range is shown only when
    // lastSequence differs.
    if (f.line != 0) {
        text += " " + std::to_string(f.line) + "/" + std::to_string(f.sequence);
    }
    if (f.lastSequence != f.sequence) {
        text += "-" + std::to_string(f.lastSequence);
    }
    for (const std::string* part : {&f.table, &f.plate}) {
        if (!part->empty()) {
            text += " " + *part;
        }
    }
    for (const std::string& column : f.columns) {
        text += " " + column;
    }
    return text;
}

// Also requires every finding to have readable text.
Texts check(const Stored& stored) {
    Texts found;
    for (const SealFinding& finding : checkSeals(stored.seals, stored.workdata, stored.wastebook)) {
        found.push_back(shortly(finding));
        EXPECT_FALSE(findingText(finding).empty());
    }
    return found;
}

TEST(SealCheck, FindsAndNamesEachTampering) {
    const struct {
        const char* what;
        std::function<void(Stored&)> tamper;
        Texts found;
    } cases[] = {
        {"a failed brake turned into a pass",
         [](Stored& s) { s.vehicle("B-B 2")["BFLAx1"] = "2800"; },
         {"rowChanged 1/2 workdata B-B 2 BFLAx1"}},
        {"the history row's brake and side slip changed",
         [](Stored& s) {
             s.wastebook[1]["BFLAx1"] = "4100";
             s.wastebook[1]["SideSlip1"] = std::nullopt;
         },
         {"rowChanged 1/3 wastebook B-C 3 SideSlip1 BFLAx1"}},
        {"a curve value changed",
         [](Stored& s) { s.vehicle("B-A 1")["BFLSerialAx1"] = "10 25 30 "; },
         {"rowChanged 1/1 workdata B-A 1 BFLSerialAx1"}},
        {"a column filled that the test left empty",
         [](Stored& s) { s.vehicle("B-A 1")["AxleWeight1"] = "900"; },
         {"rowChanged 1/1 workdata B-A 1 AxleWeight1"}},
        {"a test deleted, seal and rows",
         [](Stored& s) {
             // Deleting seal 2 together with its rows leaves only the gap in the sequence.
             std::erase_if(s.seals, [](const SealRecord& r) { return r.sequence == 2; });
             std::erase_if(s.workdata,
                           [](const DbRow& r) { return valueOf(r, "RegisterNumber") == "B-B 2"; });
         },
         {"sequenceMissing 1/2"}},
        {"a fake test inserted between two",
         [](Stored& s) {
             // The fake is sealed as sequence 2 and chained to seal 1, and the real seals move up
             // by one. Seal 3 (B-B 2) now follows a seal it was not chained to, so the break shows
             // there. Seal 3 is renumbered before seal 2, so seal(1, 3) still finds the right
             // record.
             const DbRow fake = testRow("B-F 6", "2026-12-14 08:05:00", "3000", "1 ");
             SealRecord inserted = s.sealed(1, fake, false);
             inserted.sequence = 2;
             inserted.previousSeal = s.seal(1, 1).seal;
             inserted.seal = sealOf(inserted.previousSeal, inserted.content);
             s.seal(1, 3).sequence = 4;
             s.seal(1, 2).sequence = 3;
             s.seals.push_back(inserted);
             s.workdata.push_back(fake);
         },
         {"chainBroken 1/3 B-B 2"}},
        {"two tests swapped",
         [](Stored& s) { std::swap(s.seal(1, 2).sequence, s.seal(1, 3).sequence); },
         {"chainBroken 1/2 B-C 3", "chainBroken 1/3 B-B 2"}},
        {"a seal row deleted, the test's rows left",
         [](Stored& s) {
             // With the rows kept, they show up as unsealed as well as the gap.
             std::erase_if(s.seals, [](const SealRecord& r) { return r.sequence == 2; });
         },
         {"sequenceMissing 1/2", "unsealed workdata B-B 2"}},
        {"the last seal row deleted",
         [](Stored& s) {
             std::erase_if(s.seals, [](const SealRecord& r) { return r.sequence == 3; });
         },
         {"unsealed workdata B-C 3", "unsealed wastebook B-C 3"}},
        {"a row changed and its seal's content with it",
         [](Stored& s) {
             // Only the content is rebuilt, so the stored seal no longer matches it: sealMismatch.
             s.vehicle("B-B 2")["BFLAx1"] = "2800";
             SealRecord& seal = s.seal(1, 2);
             seal.content = sealedContent(1, s.vehicle("B-B 2"), std::nullopt);
         },
         {"sealMismatch 1/2 B-B 2"}},
        {"a row changed and its seal made anew",
         [](Stored& s) {
             // Seal 2 is remade consistently, so its own check passes, and the break shows at seal
             // 3, whose previousSeal no longer matches.
             s.vehicle("B-B 2")["BFLAx1"] = "2800";
             SealRecord& seal = s.seal(1, 2);
             seal.content = sealedContent(1, s.vehicle("B-B 2"), std::nullopt);
             seal.seal = sealOf(seal.previousSeal, seal.content);
         },
         {"chainBroken 1/3 B-C 3"}},
        {"a history row deleted",
         [](Stored& s) { s.wastebook.erase(s.wastebook.begin()); },
         {"rowGone 1/1 wastebook B-A 1"}},
        {"a history row made for a sealed test",
         [](Stored& s) { s.wastebook.push_back(s.vehicle("B-B 2")); },
         {"rowAdded 1/2 wastebook B-B 2"}},
        {"a seal row given another plate",
         [](Stored& s) { s.seal(1, 2).plate = "B-X 9"; },
         {"recordMismatch 1/2 B-X 9 RegisterNumber", "unsealed workdata B-B 2"}},
        {"a test's time moved back",
         [](Stored& s) { s.vehicle("B-C 3")["TestDateTime"] = "2026-12-14 07:00:00"; },
         {"unsealed workdata B-C 3", "rowGone 1/3 workdata B-C 3"}},
        {"a fake test's rows without a seal",
         [](Stored& s) {
             s.workdata.push_back(testRow("B-F 6", "2026-12-14 08:30:00", "3000", "1 "));
         },
         {"unsealed workdata B-F 6"}},
        {"a seal row twice",
         [](Stored& s) { s.seals.push_back(s.seal(1, 3)); },
         {"sequenceRepeated 1/3 B-C 3"}},
    };
    // Each case starts from a fresh store, so one tampering cannot affect the next.
    for (const auto& c : cases) {
        Stored stored = threeTests();
        c.tamper(stored);
        EXPECT_EQ(check(stored), c.found) << c.what;
    }
}

// Changes the lines make in normal work must yield no findings.
TEST(SealCheck, FindsNothingInWhatTheLinesDid) {
    const struct {
        const char* what;
        std::function<void(Stored&)> done;
    } cases[] = {
        {"three tests", [](Stored&) {}},
        {"a later re-inspection of the same plate",
         [](Stored& s) {
             DbRow again = s.vehicle("B-A 1");
             again["TestDateTime"] = "2026-12-15 09:00:00";
             again["RepeatTimes"] = "3";
             again["BFLAx1"] = "3300";
             s.test(1, again, true);
         }},
        {"a later first inspection of the same plate, booked and not tested yet",
         [](Stored& s) {
             // The booked row carries no results and replaces the tested one, and it must not be
             // taken as a change.
             s.vehicle("B-B 2") = {{"RegisterNumber", "B-B 2"},
                                   {"TestDateTime", "2026-12-15 09:00:00"},
                                   {"RepeatTimes", "2"}};
         }},
        {"an old vehicle row deleted at a booking",
         [](Stored& s) {
             std::erase_if(s.workdata,
                           [](const DbRow& r) { return valueOf(r, "RegisterNumber") == "B-B 2"; });
         }},
        {"a second line with its own chain",
         [](Stored& s) {
             s.test(2, testRow("B-D 4", "2026-12-14 08:10:00", "3500", "9 "), true);
             s.test(2, testRow("B-E 5", "2026-12-14 08:12:00", "3600", "8 "), false);
             s.test(1, testRow("B-G 7", "2026-12-14 08:30:00", "3700", "4 "), false);
             // Reversing the seals shows that their order in the input does not matter.
             std::reverse(s.seals.begin(), s.seals.end());
         }},
        {"the rows as the other server gives them back",
         [](Stored& s) {
             // Trailing zeros and zero fractions of seconds must compare equal to the sealed
             // values.
             s.vehicle("B-A 1")["SideSlip1"] = "2.50";
             s.vehicle("B-A 1")["TestDateTime"] = "2026-12-14 08:00:00.000";
             s.wastebook[0]["SideSlip1"] = "2.500";
         }},
    };
    for (const auto& c : cases) {
        Stored stored = threeTests();
        c.done(stored);
        EXPECT_EQ(check(stored), Texts{}) << c.what;
    }
}

// What a window from the second test on reads: its seals and rows.
Stored fromSecondTest() {
    // Drops the first seal and B-A 1's rows, as a read from sequence 2 on would.
    Stored stored = threeTests();
    stored.seals.erase(stored.seals.begin());
    for (std::vector<DbRow>* rows : {&stored.workdata, &stored.wastebook}) {
        std::erase_if(*rows,
                      [](const DbRow& r) { return valueOf(r, "RegisterNumber") == "B-A 1"; });
    }
    return stored;
}

TEST(SealCheck, ChecksAPartOfAChainFromTheSequenceItStartsAt) {
    const std::map<int, std::int64_t> fromTwo{{1, 2}};
    const auto found = [&](const Stored& stored) {
        Texts texts;
        for (const SealFinding& f :
             checkSeals(stored.seals, stored.workdata, stored.wastebook, fromTwo)) {
            texts.push_back(shortly(f));
        }
        return texts;
    };
    EXPECT_EQ(found(fromSecondTest()), Texts{});

    Stored swapped = fromSecondTest();
    // Swapping the window's two seals: the first is accepted as it stands, and the break shows at
    // the next one.
    std::swap(swapped.seals[0].sequence, swapped.seals[1].sequence);
    // The window's first seal is taken as it is: the one after it shows the swap.
    EXPECT_EQ(found(swapped), Texts{"chainBroken 1/3 B-B 2"});

    Stored gap = fromSecondTest();
    // Dropping the window's first seal and its rows leaves sequence 2, where the window starts,
    // missing.
    gap.seals.erase(gap.seals.begin());
    std::erase_if(gap.workdata,
                  [](const DbRow& r) { return valueOf(r, "RegisterNumber") == "B-B 2"; });
    EXPECT_EQ(found(gap), Texts{"sequenceMissing 1/2"});
}

TEST(SealCheck, FindsThePrintedSealsTest) {
    const Stored stored = threeTests();
    // The printed seal is upper-cased and surrounded by whitespace, so findSeal must ignore case
    // and the surrounding blanks.
    std::string printed = stored.seals[1].seal;
    std::transform(printed.begin(), printed.end(), printed.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const std::optional<SealRecord> found = findSeal(stored.seals, " " + printed + "\n");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->sequence, 2);
    EXPECT_EQ(found->plate, "B-B 2");
    EXPECT_EQ(found->testTime, "2026-12-14 08:10:00");
    // A seal one character short and strings that match no seal find nothing.
    for (const std::string& other :
         {stored.seals[1].seal.substr(0, 63), std::string(64, '0'), std::string()}) {
        EXPECT_EQ(findSeal(stored.seals, other), std::nullopt) << other;
    }
}

} // namespace
} // namespace inspline
