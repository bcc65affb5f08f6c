#include "db/db_error.h"
#include "db/result_writer.h"
#include "results_database_fixture.h"

#include <string>
#include <vector>

namespace inspline {
namespace {

using Texts = std::vector<std::string>;

// The results database behind a link that the test breaks: down, every call meets a lost
// connection; busy, every statement meets a database busy with others; ackLost, the next
// statement commits and then its answer is lost, and the link is down from there on.
class FlakyRunner : public StatementRunner {
public:
    enum class Link { up, down, busy, ackLost };

    void reconnect() override {
        ++reconnects;
        if (link == Link::down) {
            throw lost();
        }
        reopenResultsDatabase();
    }

    void run(const std::string& statement) override {
        ++runs;
        if (link == Link::down) {
            throw lost();
        }
        if (link == Link::busy) {
            throw DbError(DbErrorKind::busy, "database is locked");
        }
        runResultUpdate(statement);
        if (link == Link::ackLost) {
            link = Link::down;
            throw lost();
        }
    }

    Link link = Link::up;
    int reconnects = 0;
    int runs = 0;

private:
    static DbError lost() { return {DbErrorKind::connectionLost, "server closed the connection"}; }
};

class ToldNotices : public ResultNotices {
public:
    void databaseAway(const std::string&) override { told.push_back("away"); }
    void resultsWritten(std::size_t count) override {
        told.push_back("written " + std::to_string(count));
    }
    void resultRefused(const std::string& statement, const std::string&,
                       const std::string&) override {
        told.push_back("refused " + statement);
    }
    void resultInDoubt(const std::string& statement) override {
        told.push_back("in doubt " + statement);
    }

    Texts told;
};

// The vehicle "A1" has a workdata row that counts one test.
class ResultWriterTest : public ResultsDatabaseTest {
protected:
    void SetUp() override {
        ResultsDatabaseTest::SetUp();
        if (!IsSkipped()) {
            raw().execute(
                "insert into workdata(\"RegisterNumber\",\"RepeatTimes\") values('A1',1)");
        }
    }

    std::string stored(const std::string& column) {
        return valueOf(raw().query("select * from workdata", {}, 1).at(0), column);
    }

    static std::string set(const std::string& assignment) {
        return "update workdata set " + assignment + " where \"RegisterNumber\" = 'A1';";
    }
    static std::string atTestTime(const std::string& assignment, const std::string& time) {
        return "update workdata set " + assignment +
               " where \"RegisterNumber\" = 'A1' and \"TestDateTime\" = '" + time + "';";
    }

    FlakyRunner runner;
    ToldNotices notices;
};

TEST_P(ResultWriterTest, ResultsKeptWhileTheDatabaseIsAwayAreWrittenInOrderOnceItIsBack) {
    {
        ResultsJournal journal(dir.path());
        ResultWriter writer(journal, runner, notices);
        runner.link = FlakyRunner::Link::down;
        writer.write(set("\"RepeatTimes\"=2"));
        writer.write(set("\"AxleWeight1\"=800"));
        writer.retry();
        writer.write(set("\"RepeatTimes\"=3"));
        EXPECT_EQ(journal.pending().size(), 3u);
        EXPECT_EQ(notices.told, Texts{"away"});
    }
    // The program starts again and finds the journal.
    ResultsJournal journal(dir.path());
    ResultWriter writer(journal, runner, notices);
    runner.link = FlakyRunner::Link::up;
    writer.retry();
    EXPECT_EQ(stored("RepeatTimes"), "3");
    EXPECT_EQ(stored("AxleWeight1"), "800");
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(std::filesystem::exists(journal.path()));
    writer.write(set("\"AxleWeight2\"=700"));
    writer.retry();
    EXPECT_EQ(stored("AxleWeight2"), "700");
    EXPECT_EQ(notices.told, (Texts{"away", "written 3"}));
}

TEST_P(ResultWriterTest, ABookingWaitsUntilTheKeptResultsAreWritten) {
    ResultsJournal journal(dir.path());
    ResultWriter writer(journal, runner, notices);
    setResultWriter(&writer);
    runner.link = FlakyRunner::Link::down;
    runResultStatement(set("\"AxleWeight1\"=800"));
    try {
        writeKeptResults("kept");
        ADD_FAILURE() << "a booking went ahead of a kept result";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbErrorKind::connectionLost);
        EXPECT_EQ(e.message(), "kept");
    }
    runner.link = FlakyRunner::Link::up;
    writeKeptResults("kept");
    EXPECT_EQ(stored("AxleWeight1"), "800");
    EXPECT_TRUE(journal.empty());
    setResultWriter(nullptr);
}

// The row as the stations choose it, by plate and test time, as the database gives the time.
TEST_P(ResultWriterTest, WhileTheDatabaseIsAwayTheJudgementReadsTheRowAsTheLineWroteIt) {
    raw().execute(set("\"TestDateTime\"='2026-12-12 15:30:45'"));
    ResultsJournal journal(dir.path());
    ResultWriter writer(journal, runner, notices);
    setResultWriter(&writer);
    followVehicleRow("A1", vehicleRow("A1"));
    runResultStatement(atTestTime("\"AxleWeight1\"=800", "2026-12-12 15:30:45"));
    runner.link = FlakyRunner::Link::down;
    runResultStatement(atTestTime("\"BFLAx1\"=3100", "2026-12-12 15:30:45"));
    const std::optional<DbRow> row = vehicleRow("A1");
    ASSERT_TRUE(row);
    EXPECT_EQ(valueOf(*row, "RepeatTimes"), "1");
    EXPECT_EQ(valueOf(*row, "AxleWeight1"), "800");
    EXPECT_EQ(valueOf(*row, "BFLAx1"), "3100");
    EXPECT_FALSE(vehicleRow("B2"));
    runner.link = FlakyRunner::Link::up;
    writer.retry();
    EXPECT_EQ(valueOf(*vehicleRow("A1"), "BFLAx1"), "3100");
    setResultWriter(nullptr);
    followVehicleRow("", std::nullopt);
}

// While results are kept a new one only goes after them in the journal, without a reconnect
// or a statement; a retry after a failed one waits out more calls each time, and the first
// that gets through writes them all in order.
TEST_P(ResultWriterTest, WhileResultsAreKeptNewOnesOnlyGoIntoTheJournalAndRetriesBackOff) {
    for (const FlakyRunner::Link away : {FlakyRunner::Link::down, FlakyRunner::Link::busy}) {
        raw().execute(set("\"RepeatTimes\"=1,\"AxleWeight1\"=null"));
        ResultsJournal journal(dir.path());
        ToldNotices told;
        FlakyRunner flaky;
        ResultWriter writer(journal, flaky, told);
        flaky.link = away;
        writer.write(set("\"RepeatTimes\"=2,\"AxleWeight1\"=800"));
        flaky.link = FlakyRunner::Link::up;
        writer.write(set("\"RepeatTimes\"=3"));
        EXPECT_EQ(flaky.runs, 1);
        EXPECT_EQ(flaky.reconnects, 0);
        EXPECT_EQ(stored("RepeatTimes"), "1");
        flaky.link = away;
        std::vector<int> reconnects;
        for (int call = 0; call < 12; ++call) {
            writer.retry();
            reconnects.push_back(flaky.reconnects);
        }
        EXPECT_EQ(reconnects, (std::vector<int>{1, 1, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4}));
        flaky.link = FlakyRunner::Link::up;
        while (writer.keeping() && flaky.reconnects < 10) {
            writer.retry();
        }
        EXPECT_EQ(stored("RepeatTimes"), "3");
        EXPECT_EQ(stored("AxleWeight1"), "800");
        EXPECT_EQ(told.told, (Texts{"away", "written 2"}));
    }
}

// Nothing the database refuses is dropped: at once or from the journal, and an update that
// finds no row to change, it goes to the refused results beside the journal, told once each.
TEST_P(ResultWriterTest, RefusedResultsMoveToTheRefusedFileAndTheOthersStillGo) {
    ResultsJournal journal(dir.path());
    ResultWriter writer(journal, runner, notices);
    const std::string noColumn = set("\"NoSuchColumn\"=1");
    const std::string noRow =
        "update workdata set \"AxleWeight1\"=700 where \"RegisterNumber\" = 'B2';";
    writer.write(noColumn);
    writer.write(noRow);
    EXPECT_TRUE(journal.empty());
    runner.link = FlakyRunner::Link::down;
    writer.write(noRow);
    writer.write(set("\"RepeatTimes\"=2"));
    runner.link = FlakyRunner::Link::up;
    writer.writeAll();
    EXPECT_EQ(stored("RepeatTimes"), "2");
    EXPECT_EQ(notices.told, (Texts{"refused " + noColumn, "refused " + noRow, "away",
                                   "refused " + noRow, "written 1"}));
    const std::string refused = fileText((dir.path() / "results.refused").string());
    std::vector<std::string> statements;
    for (std::size_t at = 0; (at = refused.find("\nupdate", at)) != std::string::npos; ++at) {
        statements.push_back(refused.substr(at + 1, refused.find('\n', at + 1) - at - 1));
    }
    EXPECT_EQ(statements, (Texts{noColumn, noRow, noRow}));
    EXPECT_NE(refused.find("-- "), std::string::npos);
    EXPECT_NE(refused.find("changed no row"), std::string::npos);
}

// When the refused results cannot be written, the refused statement stays kept, and each retry
// tells why it waits.
TEST_P(ResultWriterTest, ARefusedResultThatCannotBeMovedAsideStaysKept) {
    std::filesystem::create_directory(dir.path() / "results.refused");
    ResultsJournal journal(dir.path());
    ResultWriter writer(journal, runner, notices);
    const std::string refused = set("\"NoSuchColumn\"=1");
    EXPECT_NO_THROW(writer.write(refused));
    ASSERT_EQ(journal.pending().size(), 1u);
    EXPECT_EQ(journal.pending().front().statement, refused);
    EXPECT_THROW(writer.retry(), platform::Exception) << "the retry tells why it waits";
    EXPECT_EQ(journal.pending().size(), 1u);
}

// A result kept from a test of the vehicle finds no row of that test once the vehicle is
// booked again: it is refused, never written into the newer test's row.
TEST_P(ResultWriterTest, AKeptResultOfAnEarlierTestNeverLandsInANewerOne) {
    raw().execute(set("\"TestDateTime\"='2026-12-12 15:30:45'"));
    ResultsJournal journal(dir.path());
    ResultWriter writer(journal, runner, notices);
    const std::string earlier = atTestTime("\"AxleWeight1\"=800", "2026-12-12 15:30:45");
    runner.link = FlakyRunner::Link::down;
    writer.write(earlier);
    raw().execute(set("\"TestDateTime\"='2026-12-12 16:00:00'"));
    runner.link = FlakyRunner::Link::up;
    writer.writeAll();
    EXPECT_EQ(raw().query("select * from workdata", {}, 1).at(0).at("AxleWeight1"), std::nullopt);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(notices.told, (Texts{"away", "refused " + earlier, "written 0"}));
    EXPECT_NE(fileText((dir.path() / "results.refused").string()).find(earlier), std::string::npos);
}

// The statement commits, its answer is lost, and the database comes back.
TEST_P(ResultWriterTest, AResultWhoseAnswerWasLostIsWrittenOnceAndAOnceOnlyOneNeverTwice) {
    struct Case {
        const char* assignment;
        StatementReplay replay;
        const char* repeatTimes;
        bool inDoubt;
    };
    const std::vector<Case> cases{
        {"\"RepeatTimes\"=5", StatementReplay::idempotent, "5", false},
        {"\"RepeatTimes\"=\"RepeatTimes\"+1", StatementReplay::onceOnly, "2", true},
        // The fault the once-only guard keeps away: a count taken twice.
        {"\"RepeatTimes\"=\"RepeatTimes\"+1", StatementReplay::idempotent, "3", false},
    };
    for (const Case& c : cases) {
        raw().execute(set("\"RepeatTimes\"=1"));
        ResultsJournal journal(dir.path());
        ToldNotices told;
        ResultWriter writer(journal, runner, told);
        runner.link = FlakyRunner::Link::ackLost;
        writer.write(set(c.assignment), c.replay);
        runner.link = FlakyRunner::Link::up;
        writer.writeAll();
        EXPECT_EQ(stored("RepeatTimes"), c.repeatTimes) << c.assignment;
        const Texts expected = c.inDoubt
                                   ? Texts{"away", "in doubt " + set(c.assignment), "written 0"}
                                   : Texts{"away", "written 1"};
        EXPECT_EQ(told.told, expected) << c.assignment;
        EXPECT_TRUE(journal.empty());
    }
}

TEST_P(ResultWriterTest, AOnceOnlyResultWithTheDatabaseThereIsWrittenWithoutANotice) {
    ResultsJournal journal(dir.path());
    ResultWriter writer(journal, runner, notices);
    writer.write(set("\"RepeatTimes\"=\"RepeatTimes\"+1"), StatementReplay::onceOnly);
    EXPECT_EQ(stored("RepeatTimes"), "2");
    EXPECT_TRUE(notices.told.empty());
    EXPECT_FALSE(std::filesystem::exists(journal.path()));
}

INSTANTIATE_TEST_SUITE_P(Servers, ResultWriterTest,
                         ::testing::Values(Server::SQLite, Server::PostgreSQL), serverName);

} // namespace
} // namespace inspline
