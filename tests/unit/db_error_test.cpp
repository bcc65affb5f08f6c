#include "db/db_error.h"
#include "results_database_fixture.h"

#include <string>
#include <vector>

namespace inspline {
namespace {

TEST(DbErrorKinds, ALostConnectionIsToldFromARejectedStatementByItsSqlState) {
    struct Case {
        const char* state;
        const char* message;
        DbErrorKind kind;
    };
    const std::vector<Case> cases{
        {"08001", "connection to server failed: Connection refused", DbErrorKind::connectionLost},
        {"08003", "connection does not exist", DbErrorKind::connectionLost},
        {"08006", "connection failure", DbErrorKind::connectionLost},
        {"08S01", "SQLExecDirect unable due to the connection lost", DbErrorKind::connectionLost},
        {"HYT00", "timeout expired", DbErrorKind::connectionLost},
        {"HYT01", "connection timeout expired", DbErrorKind::connectionLost},
        {"HY000",
         "FATAL:  terminating connection due to administrator command\nserver closed the "
         "connection unexpectedly",
         DbErrorKind::connectionLost},
        {"57P01",
         "FATAL: terminating connection due to administrator command;\nThe connection has been "
         "lost",
         DbErrorKind::connectionLost},
        {"57P02", "terminating connection because of crash of another server process",
         DbErrorKind::connectionLost},
        {"57P03", "the database system is starting up", DbErrorKind::connectionLost},
        {"HY000", "The connection has been lost", DbErrorKind::connectionLost},
        {"57014", "canceling statement due to user request", DbErrorKind::rejected},
        {"HY000", "no such column: NoSuchColumn", DbErrorKind::rejected},
        {"42601", "syntax error at or near \"updat\"", DbErrorKind::rejected},
        {"42S22", "column \"NoSuchColumn\" does not exist", DbErrorKind::rejected},
        {"23505", "duplicate key value violates unique constraint", DbErrorKind::rejected},
        {"23000", "UNIQUE constraint failed: workdata.RegisterNumber", DbErrorKind::rejected},
        {"22001", "value too long for type character varying(20)", DbErrorKind::rejected},
        {"40001", "could not serialize access", DbErrorKind::rejected},
        {"", "", DbErrorKind::rejected},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dbErrorKind(c.state, c.message), c.kind) << c.state << " " << c.message;
    }
}

using DbErrorTest = ResultsDatabaseTest;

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
    runStatement("insert into workdata(\"RegisterNumber\") values('A1')");
    EXPECT_EQ(kindOf("update workdata set \"NoSuchColumn\"=1"), DbErrorKind::rejected);
    EXPECT_EQ(kindOf("updat workdata set \"RepeatTimes\"=1"), DbErrorKind::rejected);
    EXPECT_EQ(kindOf("insert into workdata(\"RegisterNumber\") values('A1')"),
              DbErrorKind::rejected);
}

TEST_P(DbErrorTest, AServerThatClosedTheConnectionIsALostConnectionAndTheNextUseReopens) {
    if (GetParam() == Server::SQLite) {
        GTEST_SKIP() << "a database file has no server that could close the connection";
    }
    runStatement("insert into workdata(\"RegisterNumber\") values('A1')");
    raw().execute("select pg_terminate_backend(pid) from pg_stat_activity "
                  "where datname = current_database() and pid <> pg_backend_pid()");
    const std::string update = "update workdata set \"RepeatTimes\"=2";
    EXPECT_EQ(kindOf(update), DbErrorKind::connectionLost);
    runStatement(update);
    EXPECT_EQ(valueOf(raw().query("select * from workdata", {}, 1).at(0), "RepeatTimes"), "2");
}

TEST(DbErrorConnection, ADatabaseThatCannotBeOpenedIsALostConnection) {
    controlSettings.databaseConnection = "DSN=inspline_no_such_source";
    closeResultsDatabase();
    EXPECT_EQ(kindOf("delete from workdata"), DbErrorKind::connectionLost);
    try {
        reopenResultsDatabase();
        ADD_FAILURE() << "opened";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbErrorKind::connectionLost);
        EXPECT_FALSE(e.message().empty());
    }
    controlSettings.databaseConnection = defaultDatabaseConnection;
    closeResultsDatabase();
}

INSTANTIATE_TEST_SUITE_P(Servers, DbErrorTest,
                         ::testing::Values(Server::SQLite, Server::PostgreSQL), serverName);

} // namespace
} // namespace inspline
