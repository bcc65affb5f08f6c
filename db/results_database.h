#pragma once

#include "db/db_row.h"
#include "platform/date_time.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace inspline {

// The results database, reached through one ODBC connection that opens on first use. Texts
// cross this boundary as byte strings in the code page of charsets.input (the code page the
// operator's entries arrive in) and are stored as UTF-8. Every failure of the connection or
// of a statement throws inspline::DbError (a platform::Exception) with the driver's message; a
// connection found lost is closed, and the next use opens it again.

class OdbcConnection;

// A connection of its own, for a thread other than the user-interface thread: one ODBC
// connection is never used by two threads. It opens on first use.
struct ResultsConnection {
    ResultsConnection();
    ~ResultsConnection();
    ResultsConnection(const ResultsConnection&) = delete;
    ResultsConnection& operator=(const ResultsConnection&) = delete;

    std::unique_ptr<OdbcConnection> connection;
};

// Closes the connection; the next use opens it again with database.connection (control.ini).
void closeResultsDatabase();
// Closes the connection and opens it again at once.
void reopenResultsDatabase();
void reopenResultsDatabase(ResultsConnection& on);

// Runs one statement text; it may hold two statements separated by ';'.
void runStatement(const std::string& text);
// The same for a result, which changes rows that are there: an update in text that changes no
// row refuses the whole text (DbError rejected), which then takes no effect. A seal request
// (db/test_seal.h) seals its test instead.
void runResultUpdate(const std::string& text);
void runResultUpdate(ResultsConnection& on, const std::string& text);

// The first row whose column equals value without regard to case, or nullopt.
std::optional<DbRow> findRow(const std::string& table, const std::string& column,
                             const std::string& value);
// The first row, in the order of the upper-cased column, whose column begins with prefix
// without regard to case, or nullopt.
std::optional<DbRow> findRowByPrefix(const std::string& table, const std::string& column,
                                     const std::string& prefix);
// The history row in wastebook of plate's test that started at time (whole seconds), the
// plate without regard to case, or nullopt.
std::optional<DbRow> findHistoryRow(const std::string& plate, const platform::DateTime& time);

// Runs use on the user-interface thread's connection, for reads that take the rows as the
// database holds them: texts in UTF-8, not converted as findRow's are.
void readResultsDatabase(const std::function<void(OdbcConnection&)>& use);
// A text in the code page of charsets.input as the database holds it.
std::string databaseText(const std::string& text);

// A column and the SQL literal of its new value (sqlText, sqlDateTime in quotes, a number).
using DbAssignment = std::pair<std::string, std::string>;
// Appends a row with the values given; the other columns stay null.
void appendRow(const std::string& table, const std::vector<DbAssignment>& values);
// Sets the values in the rows whose column equals value without regard to case.
void updateRow(const std::string& table, const std::string& column, const std::string& value,
               const std::vector<DbAssignment>& values);

// Deletes the rows whose column equals value without regard to case.
void deleteRow(const std::string& table, const std::string& column, const std::string& value);

// A text literal: single quotes doubled, enclosed in single quotes.
std::string sqlText(const std::string& text);
// "yyyy-mm-dd hh:nn:ss", whole seconds, without quotes (the statements put them around).
std::string sqlDateTime(const platform::DateTime& t);

} // namespace inspline
