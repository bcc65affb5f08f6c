/*
 * Tests how DbError failures are sorted into connectionLost, busy and rejected. First dbErrorKind
 * is checked on pairs of a state code and a message. Then real SQLite and PostgreSQL databases,
 * reached through the ResultsDatabaseTest fixture, are made to refuse statements. kindOf runs a
 * statement through runStatement and returns the kind of the DbError it raises. Each parameterized
 * test runs once per server and branches or skips on the server where the two differ. The last
 * test points the connection setting at a data source that does not exist and restores the default
 * afterwards.
 */
#include "db/db_error.h"
#include "results_database_fixture.h"

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace inspline {
namespace {

// Only a fault of the statement itself is refused for good; the rest passes on a later try.
TEST(DbErrorKinds, OnlyStatementFaultsAreRefusedTheRestPassesLater) {
    struct Case {
        const char* state;
        const char* message;
        DbErrorKind kind;
    };
    const auto lost = DbErrorKind::connectionLost;
    const auto busy = DbErrorKind::busy;
    const auto refused = DbErrorKind::rejected;
    // HY000 appears with all three kinds, so the message decides it. 57014 is busy whether a
    // timeout or a user cancelled the statement. An empty state with an empty message is busy.
    // Every 08 code is lost, and the 42, 23, 22, 37 and S0022 states here are all rejected.
    const std::vector<Case> cases{
        {"08001", "connection to server failed: Connection refused", lost},
        {"08003", "connection does not exist", lost},
        {"08006", "connection failure", lost},
        {"08S01", "SQLExecDirect unable due to the connection lost", lost},
        {"HYT00", "timeout expired", lost},
        {"HYT01", "connection timeout expired", lost},
        {"HY000",
         "FATAL:  terminating connection due to administrator command\nserver closed the "
         "connection unexpectedly",
         lost},
        {"57P01",
         "FATAL: terminating connection due to administrator command;\nThe connection has been "
         "lost",
         lost},
        {"57P02", "terminating connection because of crash of another server process", lost},
        {"57P03", "the database system is starting up", lost},
        {"HY000", "The connection has been lost", lost},
        {"57014", "canceling statement due to statement timeout", busy},
        {"57014", "canceling statement due to user request", busy},
        {"40P01", "deadlock detected", busy},
        {"40001", "could not serialize access due to concurrent update", busy},
        {"55P03", "could not obtain lock on row in relation \"workdata\"", busy},
        {"53300", "sorry, too many clients already", busy},
        {"HY000", "database is locked (5)", busy},
        {"S1000", "database is locked (5)", busy},
        {"HY000", "database table is locked (6)", busy},
        {"HY000", "disk I/O error (10)", busy},
        {"HY008", "Operation canceled", busy},
        {"", "", busy},
        {"HY000", "no such column: NoSuchColumn (1)", refused},
        {"HY000", "near \"updat\": syntax error (1)", refused},
        {"S1000", "no such table: workdat (1)", refused},
        {"HY000", "UNIQUE constraint failed: workdata.RegisterNumber (19)", refused},
        {"HY000", "table workdata has no column named Nope (1)", refused},
        {"HY000", "cannot modify workdata because it is a view (1)", refused},
        {"42601", "syntax error at or near \"updat\"", refused},
        {"42703", "column \"NoSuchColumn\" does not exist", refused},
        {"42S22", "column \"NoSuchColumn\" does not exist", refused},
        {"42501", "permission denied for table workdata", refused},
        {"37000", "syntax error", refused},
        {"S0022", "column not found", refused},
        {"23505", "duplicate key value violates unique constraint", refused},
        {"23000", "UNIQUE constraint failed: workdata.RegisterNumber", refused},
        {"22001", "value too long for type character varying(20)", refused},
        {"22P02", "invalid input syntax for type integer: \"x\"", refused},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dbErrorKind(c.state, c.message), c.kind) << c.state << " " << c.message;
    }
}

using DbErrorTest = ResultsDatabaseTest;

// If the statement runs without an error, a failure is added and rejected is returned so the
// caller's check still completes.
DbErrorKind kindOf(const std::string& statement) {
    try {
        runStatement(statement);
    } catch (const DbError& e) {
        return e.kind();
    }
    ADD_FAILURE() << "ran: " << statement;
    return DbErrorKind::rejected;
}

TEST_P(DbErrorTest, StatementsTheDatabaseRefusesAreRejected) {
    // A1 is stored first, so the last insert repeats its key. The four statements name an unknown
    // column, a misspelled verb, a misspelled table and a duplicate key.
    runStatement("insert into workdata(\"RegisterNumber\") values('A1')");
    EXPECT_EQ(kindOf("update workdata set \"NoSuchColumn\"=1"), DbErrorKind::rejected);
    EXPECT_EQ(kindOf("updat workdata set \"RepeatTimes\"=1"), DbErrorKind::rejected);
    EXPECT_EQ(kindOf("update workdat set \"RepeatTimes\"=1"), DbErrorKind::rejected);
    EXPECT_EQ(kindOf("insert into workdata(\"RegisterNumber\") values('A1')"),
              DbErrorKind::rejected);
}

// The file locked by a second connection (SQLite), a statement that runs past its time, and
// a deadlock between two sessions (PostgreSQL) all pass on a later try.
TEST_P(DbErrorTest, ALockedDatabaseATimeoutAndADeadlockPassLater) {
    // Two rows give each PostgreSQL session a row of its own to lock first.
    runStatement("insert into workdata(\"RegisterNumber\",\"RepeatTimes\") values('A1',1)");
    runStatement("insert into workdata(\"RegisterNumber\",\"RepeatTimes\") values('B2',1)");
    const std::string update =
        "update workdata set \"RepeatTimes\"=2 where \"RegisterNumber\"='A1'";
    if (GetParam() == Server::SQLite) {
        // The exclusive transaction on the raw connection holds the file. The same update through
        // runStatement is busy until the commit, and then it passes.
        raw().execute("begin exclusive");
        EXPECT_EQ(kindOf(update), DbErrorKind::busy);
        raw().execute("commit");
        runStatement(update);
        return;
    }
    runStatement("set statement_timeout = 100");
    // The 100 ms limit ends a two-second sleep, which counts as busy.
    EXPECT_EQ(kindOf("select pg_sleep(2)"), DbErrorKind::busy);
    closeResultsDatabase();
    // Each session takes its first row, then waits for the other's: the server ends one.
    const auto crossing = [](const char* first, const char* second) {
        return std::string("update workdata set \"RepeatTimes\"=3 where \"RegisterNumber\"='") +
               first + "'; select pg_sleep(0.5); update workdata set \"RepeatTimes\"=3 where " +
               "\"RegisterNumber\"='" + second + "'";
    };
    std::optional<DbErrorKind> other;
    std::thread session([&] {
        // The second session opens its own OdbcConnection from the same connection setting.
        OdbcConnection second(controlSettings.database.connection);
        try {
            second.execute(crossing("B2", "A1"));
        } catch (const DbError& e) {
            other = e.kind();
        }
    });
    std::optional<DbErrorKind> ours;
    try {
        raw().execute(crossing("A1", "B2"));
    } catch (const DbError& e) {
        ours = e.kind();
    }
    session.join();
    // Exactly one of the two sessions fails; the other finishes once its rival has been ended.
    EXPECT_NE(ours.has_value(), other.has_value());
    // Whichever session failed must report busy.
    EXPECT_EQ(ours ? ours : other, DbErrorKind::busy);
}

TEST_P(DbErrorTest, AServerThatClosedTheConnectionIsALostConnectionAndTheNextUseReopens) {
    if (GetParam() == Server::SQLite) {
        GTEST_SKIP() << "a database file has no server that could close the connection";
    }
    runStatement("insert into workdata(\"RegisterNumber\") values('A1')");
    // Ends every other session on this database except the raw connection's own, cutting the
    // connection that runStatement uses.
    raw().execute("select pg_terminate_backend(pid) from pg_stat_activity "
                  "where datname = current_database() and pid <> pg_backend_pid()");
    const std::string update = "update workdata set \"RepeatTimes\"=2";
    // The first use of the cut connection is lost; the retry on the next line reopens and runs.
    EXPECT_EQ(kindOf(update), DbErrorKind::connectionLost);
    runStatement(update);
    // The retried update is stored: RepeatTimes reads 2.
    EXPECT_EQ(valueOf(raw().query("select * from workdata", {}, 1).at(0), "RepeatTimes"), "2");
}

TEST(DbErrorConnection, ADatabaseThatCannotBeOpenedIsALostConnection) {
    // A data source that does not exist. Closing makes the next use try to open with it.
    controlSettings.database.connection = "DSN=inspline_no_such_source";
    closeResultsDatabase();
    EXPECT_EQ(kindOf("delete from workdata"), DbErrorKind::connectionLost);
    try {
        // Opening directly raises the same kind, with a message that is not empty.
        reopenResultsDatabase();
        ADD_FAILURE() << "opened";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbErrorKind::connectionLost);
        EXPECT_FALSE(e.message().empty());
    }
    // Restored and closed so that later tests reopen with the default setting.
    controlSettings.database.connection = defaultDatabaseConnection;
    closeResultsDatabase();
}

// Each TEST_P above runs once per server, named by serverName.
INSTANTIATE_TEST_SUITE_P(Servers, DbErrorTest,
                         ::testing::Values(Server::SQLite, Server::PostgreSQL), serverName);

} // namespace
} // namespace inspline
