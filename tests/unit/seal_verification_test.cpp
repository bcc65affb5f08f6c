#include "config/registry_settings.h"
#include "db/sealed_content.h"
#include "db/test_seal.h"
#include "report/seal_verification.h"
#include "results_database_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace inspline {
namespace {

using Args = std::vector<std::string>;
using Texts = std::vector<std::string>;

// What one verifySeals run returned and wrote to its output and error streams, kept whole so runs
// with different batch sizes can be compared field by field.
struct Verified {
    VerifyOutcome outcome;
    std::string out;
    std::string err;
};

// Three tests sealed on line 1 as the program seals them: B-A 1 and B&C 3 with history rows,
// 京B 2 without one. The line's settings point at the test's database.
class SealVerificationTest : public ResultsDatabaseTest {
protected:
    void SetUp() override {
        ResultsDatabaseTest::SetUp();
        // When the base fixture skipped this server, no settings file is written and no test is
        // stored.
        if (IsSkipped()) {
            return;
        }
        // The settings file uses CRLF line ends and names the fixture's own database, so
        // verifySeals connects to the same database the tests were stored in.
        std::ofstream(dir.path() / "control.ini")
            << "[database]\r\nconnection=" << controlSettings.database.connection << "\r\n";
        // The registry value names the directory that holds control.ini; it must be in place
        // before any verify call reads the settings.
        services.memoryRegistry.writeString("Dorvex", "dir4inifile", dir.path().string());
        storeThreeTests();
    }

    // The switch reads the registry settings, which outlive the test.
    void TearDown() override {
        // Restored before the base TearDown, so the next test starts from the settings this one
        // began with.
        registrySettings = keptRegistrySettings;
        ResultsDatabaseTest::TearDown();
    }

    // The call order fixes the seal sequences the expected messages rely on: B-A 1 is seal 1, 京B 2
    // seal 2 and B&C 3 seal 3.
    void storeThreeTests() {
        // The column and value lists must line up one to one; the last value is a curve held as
        // text.
        store(1, "B-A 1", "2026-12-14 08:00:00",
              "\"SideSlip1\", \"BFLAx1\", \"BFRAx1\", \"BFLSerialAx1\"",
              "2.5, 3100, 2900, '10 20 30 '", true);
        // 800 is the only BFLAx1 of that value, so the cases find this test with "where BFLAx1 =
        // 800".
        store(1, "京B 2", "2026-12-14 08:10:00", "\"BFLAx1\", \"BFLSerialAx1\"", "800, '5 6 '",
              false);
        store(1, "B&C 3", "2026-12-14 08:20:00", "\"BFLAx1\"", "4000", true);
    }

    // Stores a test's rows as its booking and stations do, and seals it; keeps its seal as the
    // report printed it.
    void store(int line, const std::string& plate, const std::string& time,
               const std::string& columns, const std::string& values, bool history) {
        // p is the plate as an SQL literal, used in every statement below.
        const std::string p = sqlText(plate);
        // The plate's old workdata row is removed first, so each plate has one workdata row.
        // RepeatTimes 1 marks a first inspection.
        raw().execute("delete from workdata where \"RegisterNumber\" = " + p +
                      ";insert into workdata (\"RegisterNumber\", \"TestDateTime\", "
                      "\"RepeatTimes\", " +
                      columns + ") values (" + p + ", '" + time + "', 1, " + values + ")");
        // Only tests with history get a wastebook row, holding the same columns and values as the
        // workdata row.
        if (history) {
            raw().execute("insert into wastebook (\"RegisterNumber\", \"TestDateTime\", " +
                          columns + ") values (" + p + ", '" + time + "', " + values + ")");
        }
        // Sealing comes after the rows are written, so the seal covers the values just stored.
        seal(line, plate, time);
    }

    void seal(int line, const std::string& plate, const std::string& time) {
        // ASSERT_TRUE returns only from this helper, so a failed seal is reported with its plate
        // while the caller goes on.
        const std::optional<SealRecord> made = sealTest(raw(), {line, plate, time});
        ASSERT_TRUE(made) << plate;
        // A later seal of the same plate, as in a re-inspection, replaces the earlier one in
        // printed.
        printed[plate] = made->seal;
    }

    // Dropping all five tables also removes any dropped triggers and tampered rows. The schema is
    // then recreated, and the same three tests are sealed again from an empty printed map.
    void freshDatabase() {
        for (const char* table :
             {"vehicledata", "vehiclemodel", "workdata", "wastebook", "sealbook"}) {
            raw().execute(std::string("drop table if exists ") + table);
        }
        // The schema file is the one for the server this instance of the suite runs on.
        raw().execute(ddlStatements(GetParam() == Server::SQLite
                                        ? INSPLINE_SOURCE_DIR "/db/schema/sqlite.sql"
                                        : INSPLINE_SOURCE_DIR "/db/schema/postgresql.sql"));
        printed.clear();
        storeThreeTests();
    }

    // Runs each case on the three tests as stored, the first on the database SetUp made.
    template <typename Cases, typename Run> void onFreshDatabases(const Cases& cases, Run run) {
        // SetUp has already stored the three tests, so only cases after the first rebuild; with
        // three cases the database is rebuilt twice.
        bool first = true;
        for (const auto& c : cases) {
            if (!first) {
                freshDatabase();
            }
            first = false;
            run(c);
        }
    }

    // What the owner of the tables can do: the append-only guard is a trigger.
    void dropSealGuards() {
        // SQLite has one trigger per operation and PostgreSQL one for both. Until freshDatabase
        // recreates the schema, updates and deletes on sealbook then go through.
        raw().execute(GetParam() == Server::SQLite
                          ? "drop trigger sealbook_no_update; drop trigger sealbook_no_delete"
                          : "drop trigger sealbook_no_change on sealbook");
    }

    // Seals again every test from the line's seal sequence on, in the order of their times.
    void resealFrom(std::int64_t sequence) {
        dropSealGuards();
        // Removes seal n and every later one. For example, resealFrom(2) keeps only seal 1, B-A
        // 1's.
        raw().execute("delete from sealbook where \"Sequence\" >= " + std::to_string(sequence));
        // The seals printed before are kept, so cases still compare against what the report
        // showed; the new seals only enter the chain.
        const std::map<std::string, std::string> kept = printed;
        // Selects workdata rows later than the newest seal left, or every row when no seal is
        // left, in time order. After resealFrom(2), a fake B-F 6 between the first and second
        // tests is therefore sealed as seal 2, ahead of 京B 2 and B&C 3.
        for (const DbRow& row : raw().query(
                 "select \"RegisterNumber\", \"TestDateTime\" from workdata where \"TestDateTime\" "
                 "> coalesce((select max(\"TestDateTime\") from sealbook), '2000-01-01') "
                 "order by \"TestDateTime\"",
                 {}, 100)) {
            // The time is put in canonical form before sealing, which drops fractional seconds a
            // server may return with it.
            seal(1, valueOf(row, "RegisterNumber"),
                 canonicalValue(row.at("TestDateTime"), ValueKind::time));
        }
        printed = kept;
    }

    // Checks as the switch does, and again a batch of two seals and of one at a time, so that
    // every chain here is also checked across batches' boundaries: all must tell the same.
    Verified verify(const Args& options) {
        Args arguments{"/verify"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        // The request is built once; the run lambda below changes only its seal batch between
        // runs.
        std::optional<VerifyRequest> request = verifyRequestOf(arguments);
        // run captures request by reference, sets the batch, and uses new streams each time, so
        // the runs share no output.
        const auto run = [&](std::size_t batch) {
            request->sealBatch = batch;
            std::ostringstream out;
            std::ostringstream err;
            const VerifyOutcome outcome = verifySeals(*request, out, err);
            return Verified{outcome, out.str(), err.str()};
        };
        // The run with the default batch is the one returned to the test and checked against its
        // expectations.
        const Verified whole = run(defaultSealBatch);
        // With three seals, a batch of two splits the chain after seal 2 and a batch of one after
        // every seal. A check that needs the seal before a batch's first must therefore carry that
        // seal across the boundary.
        for (const std::size_t batch : {2, 1}) {
            const Verified batched = run(batch);
            EXPECT_EQ(batched.outcome, whole.outcome) << batch << " seals at a time";
            EXPECT_EQ(batched.out, whole.out) << batch << " seals at a time";
            EXPECT_EQ(batched.err, whole.err) << batch << " seals at a time";
        }
        return whole;
    }

    // Messages quote a seal by its first 16 characters; this builds the same prefix from the
    // printed seal.
    std::string shortSeal(const std::string& plate) { return printed[plate].substr(0, 16); }

    // Plate to full seal, as the report printed it at sealing.
    std::map<std::string, std::string> printed;
    // A copy of the shared registry settings, taken when the fixture is constructed and before
    // SetUp changes them.
    const RegistrySettings keptRegistrySettings = registrySettings;
};

// Each case changes the database after sealing and may pass printed seals or a line. The test
// expects the outcome changed, every named text somewhere in the output, and nothing on the error
// stream. Named texts that use shortSeal are built from the first database's seals, so they rely
// on each rebuilt database sealing the same rows to the same seals.
TEST_P(SealVerificationTest, FindsAndNamesEachTampering) {
    const struct {
        const char* what;
        std::function<void()> tamper;
        std::function<Args()> options;
        Texts named;
    } cases[] = {
        {"a failed brake turned into a pass",
         [&] { raw().execute("update workdata set \"BFLAx1\" = 2800 where \"BFLAx1\" = 800"); },
         [] { return Args{}; },
         {"workdata row of 京B 2 tested 2026-12-14 08:10:00 differs from its seal (line 1 seal "
          "2): BFLAx1\n"}},
        {"a curve value changed",
         [&] {
             // Changes only the middle number of B-A 1's curve, so the message names that one
             // column.
             raw().execute("update workdata set \"BFLSerialAx1\" = '10 25 30 ' where "
                           "\"RegisterNumber\" = 'B-A 1'");
         },
         [] { return Args{}; },
         {"workdata row of B-A 1 tested 2026-12-14 08:00:00 differs", "BFLSerialAx1"}},
        {"the history row of the first test changed",
         [&] {
             // Only the history row changes, so the message names wastebook while the workdata row
             // still matches.
             raw().execute("update wastebook set \"SideSlip1\" = 1.5 where \"RegisterNumber\" = "
                           "'B-A 1'");
         },
         [] { return Args{}; },
         {"wastebook row of B-A 1 tested 2026-12-14 08:00:00 differs", "SideSlip1"}},
        {"a test deleted, its rows",
         [&] {
             // The rows go but seal 3 stays, so the seal names rows that no longer exist.
             raw().execute("delete from workdata where \"RegisterNumber\" = 'B&C 3'; delete "
                           "from wastebook where \"RegisterNumber\" = 'B&C 3'");
         },
         [] { return Args{}; },
         {"wastebook row of B&C 3 tested 2026-12-14 08:20:00 sealed as line 1 seal 3 is gone"}},
        {"a test deleted with its seal",
         [&] {
             // The triggers block deleting seal rows. With seal 2 gone, 京B 2's printed seal is
             // passed so the output also shows that it is no longer in the chain.
             dropSealGuards();
             raw().execute("delete from workdata where \"BFLAx1\" = 800; delete from sealbook "
                           "where \"Sequence\" = 2");
         },
         [&] {
             return Args{"--seal", printed["京B 2"]};
         },
         {"line 1 seal 2 missing: sealed tests were deleted",
          "seal " + shortSeal("京B 2") + "\xE2\x80\xA6 is not in the chain of the database"}},
        {"a fake test inserted between two, the seals after it renumbered",
         [&] {
             dropSealGuards();
             // The renumbering takes two passes. The first maps each sequence n of 2 or more to
             // -(n+1), so 2 becomes -3 and 3 becomes -4 without clashing with a number still in
             // use. The second negates them to 3 and 4, which frees sequence 2 for the fake.
             raw().execute("update sealbook set \"Sequence\" = -\"Sequence\" - 1 where "
                           "\"Sequence\" >= 2; update sealbook set \"Sequence\" = -\"Sequence\" "
                           "where \"Sequence\" < 0; insert into workdata (\"RegisterNumber\", "
                           "\"TestDateTime\", \"BFLAx1\") values ('B-F 6', '2026-12-14 "
                           "08:05:00', 3000)");
             // The fake's content is built as the program would, without history, and is sealed
             // onto B-A 1's seal. Seal 2 therefore holds in itself, and the break shows at seal 3,
             // whose previous seal is still B-A 1's.
             const DbRow fake =
                 raw().query("select * from workdata where \"RegisterNumber\" = 'B-F 6'", {}, 1)[0];
             const std::string content = sealedContent(1, fake, std::nullopt);
             const std::string previous = printed["B-A 1"];
             // The values follow the sealbook column order: line, sequence, plate, time, content,
             // previous seal, seal and sealed-at.
             raw().execute("insert into sealbook values (1, 2, 'B-F 6', '2026-12-14 08:05:00', " +
                           sqlText(content) + ", '" + previous + "', '" +
                           sealOf(previous, content) + "', '2026-12-14 08:05:40')");
         },
         [] { return Args{}; },
         {"line 1 seal 3 (京B 2 tested 2026-12-14 08:10:00) does not follow the seal before "
          "it"}},
        {"a fake test inserted between two, the chain after it sealed anew",
         [&] {
             // The fake row lies between the first and second tests. resealFrom(2) reseals B-F 6,
             // 京B 2 and B&C 3 as seals 2 to 4, so the chain holds in itself. Only 京B 2's printed
             // seal shows the change, while B-A 1's printed seal is still found as seal 1.
             raw().execute("insert into workdata (\"RegisterNumber\", \"TestDateTime\", "
                           "\"BFLAx1\") values ('B-F 6', '2026-12-14 08:05:00', 3000)");
             resealFrom(2);
         },
         [&] {
             return Args{"--seal", printed["B-A 1"], "--seal", printed["京B 2"]};
         },
         {"seal " + shortSeal("B-A 1") +
              "\xE2\x80\xA6 is line 1 seal 1: B-A 1 tested 2026-12-14 08:00:00\n",
          "seal " + shortSeal("京B 2") + "\xE2\x80\xA6 is not in the chain of the database"}},
        {"two tests swapped",
         [&] {
             dropSealGuards();
             // Seal 2 is parked at 0 while seal 3 moves down, so the two rows never hold the same
             // sequence during the swap.
             raw().execute("update sealbook set \"Sequence\" = 0 where \"Sequence\" = 2; update "
                           "sealbook set \"Sequence\" = 2 where \"Sequence\" = 3; update "
                           "sealbook set \"Sequence\" = 3 where \"Sequence\" = 0");
         },
         [] { return Args{}; },
         {"line 1 seal 2 (B&C 3 tested 2026-12-14 08:20:00) does not follow",
          "line 1 seal 3 (京B 2 tested 2026-12-14 08:10:00) does not follow"}},
        {"a seal row deleted",
         [&] {
             dropSealGuards();
             // Deleting a middle seal leaves a gap in the numbers and leaves 京B 2's workdata row
             // with results but no seal; both are expected.
             raw().execute("delete from sealbook where \"Sequence\" = 2");
         },
         [] { return Args{}; },
         {"line 1 seal 2 missing",
          "workdata row of 京B 2 tested 2026-12-14 08:10:00 holds results and has no seal"}},
        {"a row changed and its seal's content with it",
         [&] {
             dropSealGuards();
             // The stored content is edited to match the changed row, but the stored seal was made
             // over the old content, so the seal no longer matches it.
             raw().execute("update workdata set \"BFLAx1\" = 2800 where \"BFLAx1\" = 800; "
                           "update sealbook set \"Content\" = replace(\"Content\", "
                           "'workdata.BFLAx1=800', 'workdata.BFLAx1=2800')");
         },
         [] { return Args{}; },
         {"line 1 seal 2 (京B 2 tested 2026-12-14 08:10:00) does not match its content"}},
        {"the whole chain sealed anew with a changed value, and a seal printed before",
         [&] {
             // After the value changes, the whole chain is sealed anew from seal 1, so it holds in
             // itself and only the printed seal of 京B 2 shows the change.
             raw().execute("update workdata set \"BFLAx1\" = 2800 where \"BFLAx1\" = 800");
             resealFrom(1);
         },
         [&] {
             return Args{"--seal", printed["京B 2"]};
         },
         {"seal " + shortSeal("京B 2") + "\xE2\x80\xA6 is not in the chain of the database"}},
        {"the last test deleted with its seal, and its printed seal",
         [&] {
             dropSealGuards();
             // Removing the last seal together with its rows leaves no gap and no unsealed row;
             // only the printed seal shows it.
             raw().execute("delete from sealbook where \"Sequence\" = 3; delete from workdata "
                           "where \"RegisterNumber\" = 'B&C 3'; delete from wastebook where "
                           "\"RegisterNumber\" = 'B&C 3'");
         },
         [&] {
             return Args{"--seal", printed["B&C 3"]};
         },
         {"seal " + shortSeal("B&C 3") + "\xE2\x80\xA6 is not in the chain of the database"}},
        {"the first test of the second batch of two changed",
         [&] {
             // With batches of two, seal 3 is the first seal of the second batch.
             raw().execute("update workdata set \"BFLAx1\" = 4100 where \"RegisterNumber\" = "
                           "'B&C 3'");
         },
         [] { return Args{}; },
         {"workdata row of B&C 3 tested 2026-12-14 08:20:00 differs from its seal (line 1 seal "
          "3): BFLAx1\n"}},
        {"a seal deleted where a batch of two ends",
         [&] {
             // A fourth test makes seal 4, so after seal 3 is deleted, seals 1, 2 and 4 remain and
             // the gap falls between the two batches of two.
             store(1, "B-G 7", "2026-12-14 08:30:00", "\"BFLAx1\"", "3900", false);
             dropSealGuards();
             raw().execute("delete from sealbook where \"Sequence\" = 3");
         },
         [] { return Args{}; },
         {"line 1 seal 3 missing: sealed tests were deleted\n",
          "wastebook row of B&C 3 tested 2026-12-14 08:20:00 holds results and has no seal\n"
          "workdata row of B&C 3 tested 2026-12-14 08:20:00 holds results and has no seal\n"}},
        {"tests stored before the line sealed its tests, and a row without a time",
         [&] {
             // Two rows are timed before the first sealed test and one has no time. The expected
             // lines are in plate byte order, with uppercase before lowercase, and the missing
             // time is written \N.
             raw().execute("insert into workdata (\"RegisterNumber\", \"TestDateTime\", "
                           "\"BFLAx1\") values ('B-H 8', '2026-12-13 07:00:00', 3000); insert "
                           "into workdata (\"RegisterNumber\", \"TestDateTime\", \"BFLAx1\") "
                           "values ('b-h 9', '2026-12-13 07:10:00', 3100); insert into workdata "
                           "(\"RegisterNumber\", \"BFLAx1\") values ('B-J 10', 3200)");
         },
         [] { return Args{}; },
         {"workdata row of B-H 8 tested 2026-12-13 07:00:00 holds results and has no seal\n"
          "workdata row of B-J 10 tested \\N holds results and has no seal\n"
          "workdata row of b-h 9 tested 2026-12-13 07:10:00 holds results and has no seal\n"}},
        {"a fake test's rows without a seal, checked for another line",
         [&] {
             raw().execute("insert into workdata (\"RegisterNumber\", \"TestDateTime\", "
                           "\"BFLAx1\") values ('B-F 6', '2026-12-14 08:25:00', 3000)");
         },
         [] {
             return Args{"--line", "2"};
         },
         {"workdata row of B-F 6 tested 2026-12-14 08:25:00 holds results and has no seal"}},
    };
    // c.options() is called after tamper, so it reads the seals in printed for this case's
    // database.
    onFreshDatabases(cases, [&](const auto& c) {
        c.tamper();
        const Verified run = verify(c.options());
        EXPECT_EQ(run.outcome, VerifyOutcome::changed) << c.what << "\n" << run.out;
        for (const std::string& named : c.named) {
            // Each named text only has to appear somewhere in the output; its order and any other
            // messages are not checked.
            EXPECT_NE(run.out.find(named), std::string::npos) << c.what << ": " << named << "\n"
                                                              << run.out;
        }
        EXPECT_EQ(run.err, "") << c.what;
    });
}

// Cases of what the lines do in normal work must all hold, with the output matched exactly.
// Windows select seals by test time, and dates given alone cover their whole day.
TEST_P(SealVerificationTest, FindsNothingInWhatTheLinesDid) {
    const struct {
        const char* what;
        std::function<void()> done;
        Args options;
        std::string out;
    } cases[] = {
        {"three tests",
         [] {},
         {},
         "checked 3 seals of line 1 (seals 1 to 3), all tests: all hold\n"},
        {"a re-inspection of the same plate later",
         [&] {
             // A re-inspection updates the workdata row in place with RepeatTimes 2 and a later
             // time, adds a second history row, and is sealed as seal 4.
             raw().execute("update workdata set \"RepeatTimes\" = 2, \"TestDateTime\" = "
                           "'2026-12-15 09:00:00', \"BFLAx1\" = 3300 where \"RegisterNumber\" = "
                           "'B-A 1'; insert into wastebook (\"RegisterNumber\", \"TestDateTime\", "
                           "\"BFLAx1\") values ('B-A 1', '2026-12-15 09:00:00', 3300)");
             seal(1, "B-A 1", "2026-12-15 09:00:00");
         },
         {},
         "checked 4 seals of line 1 (seals 1 to 4), all tests: all hold\n"},
        {"a vehicle booked again, its test not begun",
         [&] {
             // Only the workdata row is replaced, by one with no result columns, and the history
             // row stays; the three seals still hold.
             raw().execute("delete from workdata where \"RegisterNumber\" = 'B&C 3'; insert into "
                           "workdata (\"RegisterNumber\", \"TestDateTime\", \"RepeatTimes\") "
                           "values ('B&C 3', '2026-12-15 10:00:00', 1)");
         },
         {},
         "checked 3 seals of line 1 (seals 1 to 3), all tests: all hold\n"},
        {"a second line on the same database",
         [&] {
             store(2, "B-D 4", "2026-12-14 08:05:00", "\"BFLAx1\"", "3500", true);
             store(2, "B-E 5", "2026-12-14 08:15:00", "\"BFLAx1\"", "3600", false);
         },
         {},
         "checked 3 seals of line 1 (seals 1 to 3) and 2 seals of line 2 (seals 1 to 2), all "
         "tests: all hold\n"},
        {"the line asked for, another line's test changed",
         [&] {
             store(2, "B-D 4", "2026-12-14 08:05:00", "\"BFLAx1\"", "3500", true);
             raw().execute("update wastebook set \"BFLAx1\" = 9999 where \"RegisterNumber\" = "
                           "'B-D 4'");
         },
         {"--line", "1"},
         "checked 3 seals of line 1 (seals 1 to 3), all tests: all hold\n"},
        {"a window from the middle of the chain",
         [] {},
         {"--from", "2026-12-14 08:10:00"},
         "checked 2 seals of line 1 (seals 2 to 3), tests from 2026-12-14 08:10:00: all hold\n"},
        {"a window around one test, its seal printed",
         [] {},
         {"--from", "2026-12-14 08:05:00", "--to", "2026-12-14 08:15:00", "--seal", "PRINTED"},
         "checked 1 seal of line 1 (seal 2), tests from 2026-12-14 08:05:00 to 2026-12-14 "
         "08:15:00, 1 printed seal: all hold\n"},
        {"a day",
         [] {},
         {"--from", "2026-12-14", "--to", "2026-12-14"},
         "checked 3 seals of line 1 (seals 1 to 3), tests from 2026-12-14 00:00:00 to 2026-12-14 "
         "23:59:59: all hold\n"},
        {"the day before",
         [] {},
         {"--to", "2026-12-13"},
         "checked no seals, tests to 2026-12-13 23:59:59: all hold\n"},
    };
    onFreshDatabases(cases, [&](const auto& c) {
        c.done();
        Args options = c.options;
        std::string out = c.out;
        // "PRINTED" is replaced with 京B 2's seal, which is known only once this case's database is
        // built. The line that identifies the seal comes before the summary.
        if (!options.empty() && options.back() == "PRINTED") {
            options.back() = printed["京B 2"];
            out = "seal " + shortSeal("京B 2") +
                  "\xE2\x80\xA6 is line 1 seal 2: 京B 2 tested 2026-12-14 08:10:00\n" + out;
        }
        const Verified run = verify(options);
        EXPECT_EQ(run.outcome, VerifyOutcome::allHold) << c.what;
        EXPECT_EQ(run.out, out) << c.what;
        EXPECT_EQ(run.err, "") << c.what;
    });
}

// What only a printed seal shows: the chain holds in itself.
TEST_P(SealVerificationTest, AChainSealedAnewOrCutAtItsEndHoldsWithoutAPrintedSeal) {
    const struct {
        const char* what;
        std::function<void()> tamper;
    } cases[] = {
        {"the whole chain sealed anew with a changed value",
         [&] {
             raw().execute("update workdata set \"BFLAx1\" = 2800 where \"BFLAx1\" = 800");
             resealFrom(1);
         }},
        {"the last test deleted with its seal",
         [&] {
             dropSealGuards();
             raw().execute("delete from sealbook where \"Sequence\" = 3; delete from workdata "
                           "where \"RegisterNumber\" = 'B&C 3'; delete from wastebook where "
                           "\"RegisterNumber\" = 'B&C 3'");
         }},
    };
    // No printed seal is passed, so the check has only the chain to go by.
    onFreshDatabases(cases, [&](const auto& c) {
        c.tamper();
        EXPECT_EQ(verify({}).outcome, VerifyOutcome::allHold) << c.what;
    });
}

// The page is read in binary, so its UTF-8 text and line ends come back byte for byte.
std::string pageText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_P(SealVerificationTest, TheAuditorsPageShowsWhatWasCheckedAndFound) {
    // The page's name holds a non-ASCII character; its UTF-8 bytes are passed as the report
    // argument.
    const std::filesystem::path page = dir.path() / "prüfung.html";
    const std::u8string utf8 = page.u8string();
    const std::string path(utf8.begin(), utf8.end());
    ASSERT_EQ(verify({"--report", path}).outcome, VerifyOutcome::allHold);
    std::string html = pageText(page);
    EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(html.find("Every seal holds."), std::string::npos);
    EXPECT_NE(html.find(GetParam() == Server::SQLite ? "<td>SQLite (" : "<td>PostgreSQL ("),
              std::string::npos);
    // No PWD= setting from the connection string may appear on the page.
    EXPECT_EQ(html.find("PWD="), std::string::npos);

    // The window from the second test's time covers seals 2 and 3. Of the two printed seals
    // passed, B-A 1's lies outside the window and is still identified as seal 1.
    raw().execute("update workdata set \"BFLAx1\" = 2800 where \"BFLAx1\" = 800");
    const Verified run = verify({"--report", path, "--from", "2026-12-14 08:10:00", "--seal",
                                 printed["B&C 3"], "--seal", printed["B-A 1"]});
    EXPECT_EQ(run.outcome, VerifyOutcome::changed);
    html = pageText(page);
    for (const std::string& shown :
         {std::string("1 problem.</p>"), std::string("<td>2 seals of line 1 (seals 2 to 3)</td>"),
          std::string("<td>tests from 2026-12-14 08:10:00</td>"),
          std::string("<tr><td>1</td><td>2</td><td>京B 2</td><td>2026-12-14 08:10:00</td>"
                      "<td>workdata</td><td>BFLAx1</td>"),
          "<td class=\"seal\">" + printed["B&C 3"] + "</td><td>seal " + shortSeal("B&C 3") +
              "\xE2\x80\xA6 is line 1 seal 3: B&amp;C 3 tested 2026-12-14 08:20:00</td>",
          std::string("is line 1 seal 1: B-A 1")}) {
        EXPECT_NE(html.find(shown), std::string::npos) << shown << "\n" << html;
    }
    // The plate B&C 3 may appear only escaped as B&amp;C.
    EXPECT_EQ(html.find("B&C"), std::string::npos);
}

TEST_P(SealVerificationTest, ADatabaseOrPageThatCannotBeReachedEndsWithTwo) {
    // The report's directory does not exist, so the page cannot be written and the outcome is
    // failed.
    const Verified unwritable =
        verify({"--report", (dir.path() / "missing" / "page.html").string()});
    EXPECT_EQ(unwritable.outcome, VerifyOutcome::failed);
    EXPECT_NE(unwritable.err.find("inspline: "), std::string::npos);
    EXPECT_NE(unwritable.err.find("page.html: cannot be written"), std::string::npos)
        << unwritable.err;

    // The settings now name a driver that does not exist, so connecting fails before anything is
    // written to the output.
    std::ofstream(dir.path() / "control.ini", std::ios::trunc)
        << "[database]\r\nconnection=Driver={No Such Driver};Database=results\r\n";
    const Verified unreachable = verify({});
    EXPECT_EQ(unreachable.outcome, VerifyOutcome::failed);
    EXPECT_EQ(unreachable.out, "");
    EXPECT_EQ(unreachable.err.rfind("inspline: ", 0), 0u) << unreachable.err;
}

// Each test runs once per server, and serverName names the instances.
INSTANTIATE_TEST_SUITE_P(Servers, SealVerificationTest,
                         ::testing::Values(Server::SQLite, Server::PostgreSQL), serverName);

} // namespace
} // namespace inspline
