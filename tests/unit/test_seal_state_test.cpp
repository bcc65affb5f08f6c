#include "db/test_seal.h"
#include "db/test_seal_state.h"
#include "results_database_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace inspline {
namespace {

using Texts = std::vector<std::string>;
using Kind = TestSealState::Kind;

class TestSealStateTest : public ResultsDatabaseTest {
protected:
    // A test of plate at 08:00 with its history row, sealed on line 2.
    SealRecord sealedTest(const std::string& plate) {
        const std::string literal = sqlText(plate);
        raw().execute("insert into workdata (\"RegisterNumber\", \"TestDateTime\", "
                      "\"RepeatTimes\", \"SideSlip1\", \"BFLAx1\") values (" +
                      literal +
                      ", '2026-12-14 08:00:00', 2, 2.5, 3100);"
                      "insert into wastebook (\"RegisterNumber\", \"TestDateTime\", "
                      "\"SideSlip1\", \"BFLAx1\") values (" +
                      literal + ", '2026-12-14 08:00:00', 2.5, 3100)");
        // value_or lets the expectation report a failed seal while the test goes on.
        const std::optional<SealRecord> seal = sealTest(raw(), {2, plate, "2026-12-14 08:00:00"});
        EXPECT_TRUE(seal) << plate;
        return seal.value_or(SealRecord{});
    }
};

TEST_P(TestSealStateTest, ATestsRowsAreCheckedAgainstItsSealAlone) {
    const struct {
        const char* change;
        std::string statements;
        Kind kind;
        Texts changes;
    } cases[] = {
        {"nothing", "", Kind::holding, {}},
        {"a result", "update workdata set \"BFLAx1\" = 2800", Kind::changed, {"workdata.BFLAx1"}},
        {"the history row",
         "update wastebook set \"SideSlip1\" = 1.5, \"BFLAx1\" = null",
         Kind::changed,
         {"wastebook.SideSlip1", "wastebook.BFLAx1"}},
        {"the history row deleted", "delete from wastebook", Kind::changed, {"wastebook"}},
        // The booking of a re-inspection takes the vehicle's row for the new test; the sealed
        // one lives on in its history row.
        {"a re-inspection",
         "update workdata set \"TestDateTime\" = '2026-12-14 09:30:00', \"RepeatTimes\" = 3, "
         "\"SideSlip1\" = null, \"BFLAx1\" = 2500",
         Kind::holding,
         {}},
        {"the vehicle's row set back before the test",
         "update workdata set \"TestDateTime\" = '2026-12-13 08:00:00'",
         Kind::changed,
         {"workdata"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The statements change the one test there is; sealbook keeps every seal, so each case
        // seals a vehicle of its own.
        raw().execute("delete from workdata; delete from wastebook");
        const std::string plate = "B-A " + std::to_string(++n);
        const SealRecord seal = sealedTest(plate);
        // The case that changes nothing runs no statement.
        if (!c.statements.empty()) {
            raw().execute(c.statements);
        }
        // The plate is looked up in lower case and still finds its seal.
        const TestSealState state =
            testSealState(raw(), "b-a " + std::to_string(n), "2026-12-14 08:00:00");
        EXPECT_EQ(state.kind, c.kind) << c.change;
        EXPECT_EQ(state.changes, c.changes) << c.change;
        // Whatever changed, the state carries the seal that was made.
        EXPECT_EQ(state.seal.seal, seal.seal) << c.change;
        EXPECT_EQ(state.seal.sequence, seal.sequence) << c.change;
        EXPECT_EQ(state.seal.line, 2) << c.change;
    }
}

TEST_P(TestSealStateTest, OnTheProgramsConnectionThePlateIsInTheInputCodePage) {
    controlSettings.charsets.input = platform::charsets::gb2312;
    const SealRecord seal = sealedTest("京A 12345");
    // The plate is passed as bytes of the input code page set above. The time carries 400 ms and
    // still matches the whole-second test time.
    const TestSealState state = testSealState("\xBE\xA9"
                                              "A 12345",
                                              {2026, 12, 14, 8, 0, 0, 400});
    EXPECT_EQ(state.kind, Kind::holding);
    EXPECT_EQ(state.seal.seal, seal.seal);
    EXPECT_EQ(state.seal.plate, "京A 12345");

    // A time one second off finds no seal and gives a default state.
    EXPECT_EQ(testSealState("\xBE\xA9"
                            "A 12345",
                            {2026, 12, 14, 8, 0, 1}),
              TestSealState{})
        << "another time";
    raw().execute("insert into workdata (\"RegisterNumber\", \"TestDateTime\", \"BFLAx1\") "
                  "values ('B-B 2', '2026-12-14 08:00:00', 800)");
    // A row that was never sealed also gives a default state.
    EXPECT_EQ(testSealState("B-B 2", {2026, 12, 14, 8, 0, 0}), TestSealState{}) << "never sealed";
}

INSTANTIATE_TEST_SUITE_P(Servers, TestSealStateTest,
                         ::testing::Values(Server::SQLite, Server::PostgreSQL), serverName);

} // namespace
} // namespace inspline
