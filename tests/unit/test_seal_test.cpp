/*
 * Checks that sealTest chains one seal for each test on each line, that checkSeals finds rows
 * changed after sealing, and that sealbook rows cannot be changed or deleted. LinkRunner breaks
 * the connection to the results database on demand, so a ResultWriter keeps statements and seal
 * requests in its journal and retries them. A seal whose answer is lost then still ends up stored
 * once, behind the results kept before it. QuietNotices collects every refused or in-doubt
 * statement, so a test can require there be none. Every test runs against SQLite and PostgreSQL.
 */
#include "db/db_error.h"
#include "db/result_writer.h"
#include "db/seal_check.h"
#include "db/test_seal.h"
#include "results_database_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace inspline {
namespace {

using Texts = std::vector<std::string>;

// The results database behind a link the test breaks: down, every call meets a lost
// connection. The statement run loseAnswerOf-th (counted from 1) commits and its answer is
// lost, and the link is down from there on.
class LinkRunner : public StatementRunner {
public:
    enum class Link { up, down };

    // While the link is down a reconnect fails too, so retries keep the journal.
    void reconnect() override {
        if (link == Link::down) {
            throw lost();
        }
        reopenResultsDatabase();
    }

    // The statement runs first and its answer is lost afterwards, so a lost answer still leaves it
    // committed.
    void run(const std::string& statement) override {
        if (link == Link::down) {
            throw lost();
        }
        runResultUpdate(statement);
        // runs becomes 1 on the first call, so a loseAnswerOf of 0 never drops an answer.
        if (++runs == loseAnswerOf) {
            link = Link::down;
            throw lost();
        }
    }

    Link link = Link::up;
    int runs = 0;
    int loseAnswerOf = 0;

private:
    static DbError lost() { return {DbErrorKind::connectionLost, "server closed the connection"}; }
};

// Records refused statements with their message, and in-doubt ones as they stand.
class QuietNotices : public ResultNotices {
public:
    void databaseAway(const std::string&) override {}
    void resultsWritten(std::size_t) override {}
    void resultRefused(const std::string& statement, const std::string& message,
                       const std::string&) override {
        refused.push_back(statement + ": " + message);
    }
    void resultInDoubt(const std::string& statement) override { refused.push_back(statement); }

    Texts refused;
};

const platform::DateTime firstTime{2026, 12, 14, 8, 0, 0};
const platform::DateTime secondTime{2026, 12, 14, 8, 10, 0};

// Two tests stored: B-A 1 with its history row, B-B 2 without one.
class TestSealTest : public ResultsDatabaseTest {
protected:
    void SetUp() override {
        ResultsDatabaseTest::SetUp();
        // The rows are inserted only when the base fixture did not skip the test.
        if (IsSkipped()) {
            return;
        }
        raw().execute(
            "insert into workdata (\"RegisterNumber\", \"TestDateTime\", \"RepeatTimes\", "
            "\"SideSlip1\", \"BFLAx1\", \"BFLSerialAx1\") values ('B-A 1', '2026-12-14 08:00:00', "
            "2, 2.50, 3100, '10 20 30 ');"
            "insert into wastebook (\"RegisterNumber\", \"TestDateTime\", \"SideSlip1\", "
            "\"BFLAx1\") values ('B-A 1', '2026-12-14 08:00:00', 2.5, 3100);"
            "insert into workdata (\"RegisterNumber\", \"TestDateTime\", \"RepeatTimes\", "
            "\"BFLAx1\") values ('B-B 2', '2026-12-14 08:10:00', 3, 800)");
    }

    std::vector<SealRecord> sealbook() {
        std::vector<SealRecord> records;
        for (const DbRow& row :
             raw().query("select * from sealbook order by \"Line\", \"Sequence\"", {}, 100)) {
            records.push_back(sealRecordOf(row));
        }
        return records;
    }

    // Compares every seal with all rows of workdata and wastebook, and gives one text per finding.
    Texts findings() {
        Texts texts;
        for (const SealFinding& finding :
             checkSeals(sealbook(), raw().query("select * from workdata", {}, 100),
                        raw().query("select * from wastebook", {}, 100))) {
            texts.push_back(findingText(finding));
        }
        return texts;
    }
};

TEST_P(TestSealTest, SealsEachTestOnceInItsLinesChainAndFindsWhatIsChangedAfter) {
    const std::optional<SealRecord> first = sealTest(raw(), {1, "b-a 1", "2026-12-14 08:00:00"});
    ASSERT_TRUE(first);
    // Sealing the same test again gives nothing, even with the plate in another case.
    EXPECT_EQ(sealTest(raw(), {1, "B-A 1", "2026-12-14 08:00:00"}), std::nullopt);
    const std::optional<SealRecord> second = sealTest(raw(), {1, "B-B 2", "2026-12-14 08:10:00"});
    ASSERT_TRUE(second);

    // What either server gives back is sealed in the same bytes.
    const DbRow vehicle{{"RegisterNumber", "B-A 1"}, {"TestDateTime", "2026-12-14 08:00:00"},
                        {"RepeatTimes", "2"},        {"SideSlip1", "2.5"},
                        {"BFLAx1", "3100"},          {"BFLSerialAx1", "10 20 30 "}};
    const DbRow history{{"RegisterNumber", "B-A 1"},
                        {"TestDateTime", "2026-12-14 08:00:00"},
                        {"SideSlip1", "2.5"},
                        {"BFLAx1", "3100"}};
    // The stored 2.50 is sealed as 2.5, and the test time with no fraction.
    EXPECT_EQ(first->content, sealedContent(1, vehicle, history));
    EXPECT_EQ(first->seal, sealOf(firstPreviousSeal(), first->content));
    EXPECT_EQ(second->previousSeal, first->seal);

    const std::vector<SealRecord> stored = sealbook();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].plate, "B-A 1");
    EXPECT_EQ(stored[0].content, first->content);
    EXPECT_EQ(stored[0].seal, first->seal);
    EXPECT_EQ(stored[1].sequence, 2);
    EXPECT_EQ(stored[1].testTime, "2026-12-14 08:10:00");
    // sealedAt is kept to whole seconds.
    EXPECT_EQ(stored[1].sealedAt.size(), 19u);
    EXPECT_EQ(findings(), Texts{});
    EXPECT_EQ(findSeal(stored, second->seal), stored[1]);

    raw().execute("update workdata set \"BFLAx1\" = 2800 where \"RegisterNumber\" = 'B-B 2'");
    raw().execute("update wastebook set \"SideSlip1\" = 1.5 where \"RegisterNumber\" = 'B-A 1'");
    // Each changed row is named with its seal's line and sequence and with the columns that
    // differ.
    EXPECT_EQ(findings(),
              (Texts{"workdata row of B-B 2 tested 2026-12-14 08:10:00 differs from its seal "
                     "(line 1 seal 2): BFLAx1",
                     "wastebook row of B-A 1 tested 2026-12-14 08:00:00 differs from its seal "
                     "(line 1 seal 1): SideSlip1"}));

    // Changing or deleting a sealbook row raises a DbError and leaves sealbook as it was.
    for (const char* change : {"update sealbook set \"Content\" = 'line=1\n'",
                               "delete from sealbook where \"Sequence\" = 2"}) {
        EXPECT_THROW(raw().execute(change), DbError) << change;
    }
    EXPECT_EQ(sealbook(), stored);
}

TEST_P(TestSealTest, EachLineHasAChainOfItsOwn) {
    ASSERT_TRUE(sealTest(raw(), {2, "B-A 1", "2026-12-14 08:00:00"}));
    const std::optional<SealRecord> other = sealTest(raw(), {7, "B-B 2", "2026-12-14 08:10:00"});
    ASSERT_TRUE(other);
    EXPECT_EQ(other->sequence, 1);
    EXPECT_EQ(other->previousSeal, firstPreviousSeal());
    EXPECT_EQ(findings(), Texts{});
}

TEST_P(TestSealTest, RefusesATestWhoseRowsAreNotThere) {
    // A time one second off, an unknown plate and a time that is not a time are all rejected.
    for (const SealRequest& request :
         {SealRequest{1, "B-A 1", "2026-12-14 08:00:01"},
          SealRequest{1, "B-Z 9", "2026-12-14 08:00:00"}, SealRequest{1, "B-A 1", "yesterday"}}) {
        try {
            sealTest(raw(), request);
            ADD_FAILURE() << request.plate << " " << request.testTime << " was sealed";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), DbErrorKind::rejected) << e.message();
        }
    }
    EXPECT_EQ(rowCount("sealbook"), 0u);
}

// The seal goes behind the test's results kept while the database was away, and covers them.
TEST_P(TestSealTest, ARequestKeptInTheJournalSealsOnceAfterTheResultsBeforeIt) {
    LinkRunner runner;
    QuietNotices notices;
    ResultsJournal journal(dir.path());
    ResultWriter writer(journal, runner, notices);
    setResultWriter(&writer);
    runner.link = LinkRunner::Link::down;
    writer.write("update workdata set \"BFRAx1\"=2950 where \"RegisterNumber\" = 'B-A 1' and "
                 "\"TestDateTime\" = '2026-12-14 08:00:00';");
    sealTestResults(1, {"B-A 1", firstTime});
    // The update and then the seal request wait in the journal.
    EXPECT_EQ(journal.pending().size(), 2u);
    EXPECT_EQ(journal.pending().back().statement,
              "seal test line=1 time='2026-12-14 08:00:00' plate='B-A 1'");

    // The seal commits and its answer is lost; the next retry runs it again.
    runner.link = LinkRunner::Link::up;
    // The retry runs the update as run 1 and the seal as run 2. The seal commits, its answer is
    // lost, and it stays pending.
    runner.loseAnswerOf = 2;
    writer.retry();
    EXPECT_EQ(journal.pending().size(), 1u);
    EXPECT_EQ(rowCount("sealbook"), 1u);
    runner.link = LinkRunner::Link::up;
    // Up to maxSkippedRetries + 1 retries, stopping once nothing is kept.
    for (int i = 0; i <= ResultWriter::maxSkippedRetries && writer.keeping(); ++i) {
        writer.retry();
    }
    EXPECT_FALSE(writer.keeping());
    // Sealing B-A 1 again adds no second seal, and B-B 2 follows it in the chain.
    sealTestResults(1, {"B-A 1", firstTime});
    sealTestResults(1, {"B-B 2", secondTime});
    setResultWriter(nullptr);

    const std::vector<SealRecord> stored = sealbook();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_NE(stored[0].content.find("\nworkdata.BFRAx1=2950\n"), std::string::npos);
    EXPECT_EQ(stored[1].plate, "B-B 2");
    EXPECT_EQ(notices.refused, Texts{});
    EXPECT_EQ(findings(), Texts{});
}

TEST_P(TestSealTest, WithoutAWriterSealsAtOnce) {
    // Without a writer the seal is written at once on the given line.
    sealTestResults(4, {"B-B 2", secondTime});
    const std::vector<SealRecord> stored = sealbook();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].line, 4);
    // There is no row at the other time, so the seal fails with a DbError.
    EXPECT_THROW(sealTestResults(4, {"B-B 2", firstTime}), DbError);
}

INSTANTIATE_TEST_SUITE_P(Servers, TestSealTest,
                         ::testing::Values(Server::SQLite, Server::PostgreSQL), serverName);

} // namespace
} // namespace inspline
