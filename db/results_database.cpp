#include "db/results_database.h"

#include "config/control_settings.h"
#include "db/db_error.h"
#include "db/odbc_connection.h"
#include "db/test_seal.h"
#include "platform/text_encoding.h"

#include <cctype>
#include <memory>

namespace inspline {

ResultsConnection::ResultsConnection() = default;
ResultsConnection::~ResultsConnection() = default;

namespace {

// The user-interface thread's connection.
ResultsConnection shared;

// How long a statement may wait for a database busy with others (a locked file, a row another
// session holds) before it fails and its result is kept: the user-interface thread waits with
// it, and the serial ports' buffers last a few seconds.
constexpr int statementWaitMilliseconds = 2000;

// Whether a connection text names an option; option names take any case.
bool names(std::string text, const std::string& part) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text.find(part) != std::string::npos;
}

// A PostgreSQL link that dies without a reset (a pulled cable, a host switched off, a firewall
// that drops) holds a statement until the system gives the link up, a quarter of an hour, and
// statement_timeout runs on the server. The driver hands pqopt to its client library: data
// unacknowledged for 4 s ends the connection, so the statement fails as a lost connection within
// about 5 s, inside the serial ports' buffers; keepalives find a link that died while the
// connection idled, about 6 s after its last traffic. The driver refuses pqopt's keepalives
// beside its own KeepaliveTime or KeepaliveInterval, and an installation's own pqopt stands.
std::string deadLinkOptions(const std::string& completedText) {
    if (names(completedText, "pqopt=")) {
        return "";
    }
    const std::string keepalives =
        names(completedText, "keepalive")
            ? ""
            : "keepalives=1 keepalives_idle=5 keepalives_interval=1 keepalives_count=3 ";
    return ";pqopt={" + keepalives + "tcp_user_timeout=4000}";
}

// The SQLite driver waits for a locked file as long as its Timeout option says (100 s unless
// set), and keeps its own wait over any pragma; a connection text that does not set it gets it.
// A PostgreSQL connection gets a bound on a dead link, judged by the options the driver took,
// the data source's among them.
OdbcConnection& database(ResultsConnection& on = shared) {
    std::unique_ptr<OdbcConnection>& connection = on.connection;
    if (!connection) {
        const std::string wait = std::to_string(statementWaitMilliseconds);
        const std::string& text = controlSettings.database.connection;
        auto opened = std::make_unique<OdbcConnection>(text);
        if (opened->dbmsName() == "SQLite" && !names(text, "timeout=")) {
            opened.reset();
            opened = std::make_unique<OdbcConnection>(text + ";Timeout=" + wait);
        } else if (opened->dbmsName() == "PostgreSQL") {
            const std::string bound = deadLinkOptions(opened->completedText());
            if (!bound.empty()) {
                opened.reset();
                opened = std::make_unique<OdbcConnection>(text + bound);
            }
            opened->execute("set statement_timeout = " + wait);
        }
        connection = std::move(opened);
    }
    return *connection;
}

// A connection found lost is closed, so that the next use opens it again.
template <typename Use> auto onDatabase(ResultsConnection& on, Use use) {
    try {
        return use(database(on));
    } catch (const inspline::DbError& e) {
        if (e.kind() == inspline::DbErrorKind::connectionLost) {
            on.connection.reset();
        }
        throw;
    }
}

template <typename Use> auto onDatabase(Use use) {
    return onDatabase(shared, use);
}

std::string toDatabase(const std::string& text) {
    return platform::utf8FromCharset(text, controlSettings.charsets.input);
}

DbRow fromDatabase(DbRow row) {
    for (auto& [column, value] : row) {
        if (value) {
            *value = platform::charsetFromUtf8(*value, controlSettings.charsets.input);
        }
    }
    return row;
}

std::string quotedName(const std::string& name) {
    return '"' + name + '"';
}

std::optional<DbRow> firstRow(const std::string& sql, const std::vector<std::string>& parameters) {
    std::vector<std::string> converted;
    for (const std::string& parameter : parameters) {
        converted.push_back(toDatabase(parameter));
    }
    std::vector<DbRow> rows =
        onDatabase([&](OdbcConnection& c) { return c.query(sql, converted, 1); });
    if (rows.empty()) {
        return std::nullopt;
    }
    return fromDatabase(std::move(rows.front()));
}

// A LIKE pattern that matches texts beginning with prefix; '\' escapes the wildcards.
std::string prefixPattern(const std::string& prefix) {
    std::string pattern;
    for (const char c : prefix) {
        if (c == '\\' || c == '%' || c == '_') {
            pattern += '\\';
        }
        pattern += c;
    }
    return pattern + '%';
}

} // namespace

void closeResultsDatabase() {
    shared.connection.reset();
}

void reopenResultsDatabase() {
    reopenResultsDatabase(shared);
}

void reopenResultsDatabase(ResultsConnection& on) {
    on.connection.reset();
    database(on);
}

void runStatement(const std::string& text) {
    onDatabase([&](OdbcConnection& c) { c.execute(toDatabase(text)); });
}

void runResultUpdate(const std::string& text) {
    runResultUpdate(shared, text);
}

void runResultUpdate(ResultsConnection& on, const std::string& text) {
    const std::string converted = toDatabase(text);
    if (const std::optional<SealRequest> seal = sealRequestOf(converted)) {
        onDatabase(on, [&](OdbcConnection& c) { sealTest(c, *seal); });
        return;
    }
    onDatabase(on, [&](OdbcConnection& c) { c.execute(converted, ChangedRows::everyUpdate); });
}

std::optional<DbRow> findRow(const std::string& table, const std::string& column,
                             const std::string& value) {
    return firstRow("select * from " + table + " where upper(" + quotedName(column) +
                        ") = upper(?) limit 1",
                    {value});
}

std::optional<DbRow> findRowByPrefix(const std::string& table, const std::string& column,
                                     const std::string& prefix) {
    const std::string key = "upper(" + quotedName(column) + ")";
    const std::string order = " order by " + key + " limit 1";
    // SQLite uses an index on an expression for a range, never for LIKE; the range holds the
    // texts that begin with the prefix, as every further character sorts below U+10FFFF.
    if (database().dbmsName() == "SQLite") {
        return firstRow("select * from " + table + " where " + key + " >= upper(?) and " + key +
                            " < upper(?) || char(1114111)" + order,
                        {prefix, prefix});
    }
    return firstRow("select * from " + table + " where " + key + " like upper(?) escape '\\'" +
                        order,
                    {prefixPattern(prefix)});
}

std::optional<DbRow> findHistoryRow(const std::string& plate, const platform::DateTime& time) {
    // The time as a literal, as the history row's statements find it: PostgreSQL compares a
    // timestamp with no text parameter.
    return firstRow("select * from wastebook where \"TestDateTime\" = '" + sqlDateTime(time) +
                        "' and upper(\"RegisterNumber\") = upper(?) limit 1",
                    {plate});
}

void readResultsDatabase(const std::function<void(OdbcConnection&)>& use) {
    onDatabase([&](OdbcConnection& c) { use(c); });
}

std::string databaseText(const std::string& text) {
    return toDatabase(text);
}

void appendRow(const std::string& table, const std::vector<DbAssignment>& values) {
    std::string columns;
    std::string literals;
    for (const auto& [column, literal] : values) {
        if (!columns.empty()) {
            columns += ',';
            literals += ',';
        }
        columns += quotedName(column);
        literals += literal;
    }
    runStatement("insert into " + table + "(" + columns + ") values(" + literals + ")");
}

void updateRow(const std::string& table, const std::string& column, const std::string& value,
               const std::vector<DbAssignment>& values) {
    if (values.empty()) {
        return;
    }
    std::string assignments;
    for (const auto& [name, literal] : values) {
        if (!assignments.empty()) {
            assignments += ',';
        }
        assignments += quotedName(name) + "=" + literal;
    }
    runStatement("update " + table + " set " + assignments + " where upper(" + quotedName(column) +
                 ") = upper(" + sqlText(value) + ")");
}

void deleteRow(const std::string& table, const std::string& column, const std::string& value) {
    runStatement("delete from " + table + " where upper(" + quotedName(column) + ") = upper(" +
                 sqlText(value) + ")");
}

std::string sqlText(const std::string& text) {
    std::string literal = "'";
    for (const char c : text) {
        literal += c;
        if (c == '\'') {
            literal += '\'';
        }
    }
    return literal + "'";
}

std::string sqlDateTime(const platform::DateTime& t) {
    return platform::dateTimeText(t);
}

} // namespace inspline
