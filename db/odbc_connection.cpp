/*
 * Wraps one ODBC connection. The constructor allocates the environment and connection handles,
 * keeps the completed connection text and the server's name, and turns any database failure into a
 * lost connection. execute splits SQL text into statements and runs them one at a time, inside one
 * transaction when there are several; query binds text parameters, runs one statement and fetches
 * up to maxRows rows as maps from column name to text. Every failed call goes through checkCall,
 * which gathers the driver's diagnostic records into a DbError whose kind tells callers whether a
 * later try may pass.
 */
#include "db/odbc_connection.h"

#include "db/db_error.h"
#include "db/sql_script.h"

// The Windows ODBC headers take their basic types from windef.h.
#ifdef _WIN32
#include <windef.h>
#endif
#include <sql.h>
#include <sqlext.h>

#include <cctype>
#include <memory>

namespace inspline {

namespace {

// SQL_SUCCESS_WITH_INFO still delivers the result; it only adds diagnostic records.
bool succeeded(SQLRETURN rc) {
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

// The driver's messages of the failed call, one line each. Any record of a lost connection
// makes it lost, else any busy one busy; it is refused only when its records say nothing else.
// Warnings (class 01) say nothing.
inspline::DbError diagnostics(SQLSMALLINT handleType, SQLHANDLE handle) {
    std::string text;
    bool lost = false;
    bool busy = false;
    bool refused = false;
    // Records are numbered from 1; after the last one SQLGetDiagRec returns no data, which is no
    // success and ends the loop.
    for (SQLSMALLINT record = 1;; ++record) {
        SQLCHAR state[6] = {};
        SQLINTEGER nativeError = 0;
        SQLCHAR message[1024] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN rc = SQLGetDiagRec(handleType, handle, record, state, &nativeError, message,
                                           sizeof message, &length);
        if (!succeeded(rc)) {
            break;
        }
        if (!text.empty()) {
            text += '\n';
        }
        // state is zero-filled up front, so its five characters always read as terminated text.
        const std::string stateText = reinterpret_cast<const char*>(state);
        text += reinterpret_cast<const char*>(message);
        // A warning's text stays in the message but has no say in the kind.
        if (stateText.starts_with("01")) {
            continue;
        }
        switch (inspline::dbErrorKind(stateText, reinterpret_cast<const char*>(message))) {
        case inspline::DbErrorKind::connectionLost:
            lost = true;
            break;
        case inspline::DbErrorKind::busy:
            busy = true;
            break;
        case inspline::DbErrorKind::rejected:
            refused = true;
            break;
        }
    }
    // Lost outranks busy, busy outranks refused; with only warnings or no records the error counts
    // as busy. E.g. records 23000 and 08S01 give connectionLost.
    const auto kind = lost               ? inspline::DbErrorKind::connectionLost
                      : busy || !refused ? inspline::DbErrorKind::busy
                                         : inspline::DbErrorKind::rejected;
    return {kind, text.empty() ? std::string("the database driver reported an error") : text};
}

void checkCall(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle) {
    // SQL_NO_DATA passes, since a searched update or delete that matches no row returns it.
    if (!succeeded(rc) && rc != SQL_NO_DATA) {
        throw diagnostics(handleType, handle);
    }
}

// A statement handle, freed on every path.
class Statement {
public:
    explicit Statement(SQLHDBC connection) {
        // When allocation fails there is no statement handle, so the diagnostics are read from the
        // connection.
        checkCall(SQLAllocHandle(SQL_HANDLE_STMT, connection, &handle_), SQL_HANDLE_DBC,
                  connection);
    }
    ~Statement() { SQLFreeHandle(SQL_HANDLE_STMT, handle_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    SQLHSTMT handle() const { return handle_; }
    void check(SQLRETURN rc) const { checkCall(rc, SQL_HANDLE_STMT, handle_); }

    void executeDirect(const std::string& sql) {
        // SQLExecDirect takes a non-const pointer, so the text is copied into a buffer of its own.
        std::string text = sql;
        check(SQLExecDirect(handle_, reinterpret_cast<SQLCHAR*>(text.data()),
                            static_cast<SQLINTEGER>(text.size())));
    }

    SQLLEN rowCount() const {
        SQLLEN rows = 0;
        check(SQLRowCount(handle_, &rows));
        return rows;
    }

private:
    SQLHSTMT handle_ = SQL_NULL_HSTMT;
};

std::optional<std::string> columnText(const Statement& statement, SQLUSMALLINT column) {
    std::string value;
    char buffer[4096];
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc =
            SQLGetData(statement.handle(), column, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
        // No data left for the column: what was gathered so far is returned.
        if (rc == SQL_NO_DATA) {
            return value;
        }
        statement.check(rc);
        if (indicator == SQL_NULL_DATA) {
            return std::nullopt;
        }
        // A part that did not fit fills the buffer but for its terminating zero.
        const bool whole = rc == SQL_SUCCESS;
        // E.g. a 10000-byte value arrives as 4095 and 4095 bytes, each with SQL_SUCCESS_WITH_INFO,
        // then 1810 with SQL_SUCCESS and indicator 1810.
        const std::size_t length =
            !whole || indicator == SQL_NO_TOTAL || indicator >= static_cast<SQLLEN>(sizeof buffer)
                ? sizeof buffer - 1
                : static_cast<std::size_t>(indicator);
        value.append(buffer, length);
        if (whole) {
            return value;
        }
    }
}

} // namespace

// Nothing is sent before the connection is open, so every failure to open it counts as the
// database being away.
// Seconds a connection may take to open.
constexpr SQLULEN loginTimeoutSeconds = 5;

OdbcConnection::OdbcConnection(const std::string& connectionText) {
    using inspline::DbError;
    using inspline::DbErrorKind;
    SQLHENV environment = SQL_NULL_HENV;
    // There is no environment handle yet to read diagnostics from, so a fixed text is given.
    if (!succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment))) {
        throw DbError(DbErrorKind::connectionLost, "no ODBC driver manager is available");
    }
    // Kept at once, so that release frees it on any later failure.
    environment_ = environment;
    SQLHDBC connection = SQL_NULL_HDBC;
    try {
        // The ODBC version must be set on the environment before a connection handle can be
        // allocated from it.
        checkCall(SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION,
                                reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
                  SQL_HANDLE_ENV, environment);
        checkCall(SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection), SQL_HANDLE_ENV,
                  environment);
        // A server that went away on the network must not hold the user-interface thread for
        // the system's TCP timeout at every reconnect. Drivers without the option refuse it,
        // and then wait as long as they always did.
        SQLSetConnectAttr(connection, SQL_ATTR_LOGIN_TIMEOUT,
                          reinterpret_cast<SQLPOINTER>(loginTimeoutSeconds), 0);
        std::string text = connectionText;
        SQLCHAR completed[4096] = {};
        SQLSMALLINT completedLength = 0;
        // Plain names, never the A-suffixed ones: Wine 8's odbc32 has only these.
        const SQLRETURN rc =
            SQLDriverConnect(connection, nullptr, reinterpret_cast<SQLCHAR*>(text.data()),
                             static_cast<SQLSMALLINT>(text.size()), completed, sizeof completed,
                             &completedLength, SQL_DRIVER_NOPROMPT);
        // The handle is not yet in connection_, so release would not free it: it is freed here,
        // after its diagnostics have been read.
        if (!succeeded(rc)) {
            const DbError failure = diagnostics(SQL_HANDLE_DBC, connection);
            SQLFreeHandle(SQL_HANDLE_DBC, connection);
            throw failure;
        }
        // From here on release also disconnects and frees the connection.
        connection_ = connection;
        completedText_ = reinterpret_cast<const char*>(completed);
        SQLCHAR name[128] = {};
        SQLSMALLINT nameLength = 0;
        checkCall(SQLGetInfo(connection, SQL_DBMS_NAME, name, sizeof name, &nameLength),
                  SQL_HANDLE_DBC, connection);
        dbmsName_ = reinterpret_cast<const char*>(name);
    } catch (const DbError& failure) {
        release();
        throw DbError(DbErrorKind::connectionLost, failure.message());
    } catch (...) {
        release();
        throw;
    }
}

OdbcConnection::~OdbcConnection() {
    release();
}

// The connection is disconnected before its handle is freed, and the environment it was allocated
// from is freed last.
void OdbcConnection::release() {
    if (connection_ != nullptr) {
        SQLDisconnect(static_cast<SQLHDBC>(connection_));
        SQLFreeHandle(SQL_HANDLE_DBC, static_cast<SQLHDBC>(connection_));
    }
    SQLFreeHandle(SQL_HANDLE_ENV, static_cast<SQLHENV>(environment_));
}

namespace {

bool isUpdate(const std::string& statement) {
    // Takes the first six characters after the leading whitespace, in lower case; e.g. "  UPDATE t
    // SET" gives "update".
    const std::size_t start = statement.find_first_not_of(" \t\r\n");
    std::string word = statement.substr(start, 6);
    for (char& c : word) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return word == "update";
}

void runOne(SQLHDBC hdbc, const std::string& statement, ChangedRows changed) {
    Statement handle(hdbc);
    handle.executeDirect(statement);
    // rowCount is asked only for an update under everyUpdate; one that touched no row is thrown as
    // refused, so it is not tried again.
    if (changed == ChangedRows::everyUpdate && isUpdate(statement) && handle.rowCount() == 0) {
        throw inspline::DbError(inspline::DbErrorKind::rejected,
                                "the statement changed no row: " + statement);
    }
}

} // namespace

// The SQLite driver runs one statement per call, so every driver gets them one at a time; the
// statements of one text commit together or not at all, as they would in one command.
void OdbcConnection::execute(const std::string& sql, ChangedRows changed) {
    const std::vector<std::string> statements = sqlStatements(sql);
    const auto hdbc = static_cast<SQLHDBC>(connection_);
    // A single statement runs under the connection's autocommit.
    if (statements.size() == 1) {
        runOne(hdbc, statements.front(), changed);
        return;
    }
    // Autocommit goes off so that all the statements share one transaction, committed after the
    // last has run.
    checkCall(SQLSetConnectAttr(hdbc, SQL_ATTR_AUTOCOMMIT,
                                reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
              SQL_HANDLE_DBC, hdbc);
    try {
        for (const std::string& statement : statements) {
            runOne(hdbc, statement, changed);
        }
        checkCall(SQLEndTran(SQL_HANDLE_DBC, hdbc, SQL_COMMIT), SQL_HANDLE_DBC, hdbc);
    } catch (...) {
        // Rollback and the return to autocommit are not checked, so the caller sees the exception
        // that broke the statements off.
        SQLEndTran(SQL_HANDLE_DBC, hdbc, SQL_ROLLBACK);
        SQLSetConnectAttr(hdbc, SQL_ATTR_AUTOCOMMIT,
                          reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
        throw;
    }
    // Autocommit comes back on after the commit, so later single statements commit on their own.
    checkCall(SQLSetConnectAttr(hdbc, SQL_ATTR_AUTOCOMMIT,
                                reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0),
              SQL_HANDLE_DBC, hdbc);
}

std::vector<DbRow> OdbcConnection::query(const std::string& sql,
                                         const std::vector<std::string>& parameters,
                                         std::size_t maxRows) {
    Statement statement(static_cast<SQLHDBC>(connection_));
    // The parameter texts stay in place until the statement has run.
    std::vector<std::string> values = parameters;
    // The driver reads each length through its pointer when the statement runs, so lengths must
    // stay in place like values.
    std::vector<SQLLEN> lengths(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        lengths[i] = static_cast<SQLLEN>(values[i].size());
        // Parameters are numbered from 1 and bound as character text; an empty value declares a
        // size of 1 with a length of 0.
        statement.check(SQLBindParameter(statement.handle(), static_cast<SQLUSMALLINT>(i + 1),
                                         SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                         values[i].empty() ? 1 : values[i].size(), 0,
                                         values[i].data(), lengths[i], &lengths[i]));
    }
    std::string text = sql;
    statement.check(SQLExecDirect(statement.handle(), reinterpret_cast<SQLCHAR*>(text.data()),
                                  static_cast<SQLINTEGER>(text.size())));
    SQLSMALLINT columnCount = 0;
    statement.check(SQLNumResultCols(statement.handle(), &columnCount));
    // The names are read once, before fetching, and become each row's keys; two columns of one
    // name share a key, the later value winning.
    std::vector<std::string> names;
    for (SQLUSMALLINT column = 1; column <= columnCount; ++column) {
        SQLCHAR name[256] = {};
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        statement.check(SQLDescribeCol(statement.handle(), column, name, sizeof name, &nameLength,
                                       &type, &size, &digits, &nullable));
        names.emplace_back(reinterpret_cast<const char*>(name));
    }
    std::vector<DbRow> rows;
    // maxRows caps the rows taken; the rest stay unfetched and go with the statement handle.
    while (rows.size() < maxRows) {
        const SQLRETURN rc = SQLFetch(statement.handle());
        if (rc == SQL_NO_DATA) {
            break;
        }
        statement.check(rc);
        DbRow row;
        for (SQLUSMALLINT column = 1; column <= columnCount; ++column) {
            // Columns are read in ascending order, as SQLGetData needs of unbound columns with
            // many drivers.
            row[names[column - 1]] = columnText(statement, column);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace inspline
