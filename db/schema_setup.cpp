/*
 * Reads a DDL text into schema objects and creates, in a database, those that are not there yet.
 * Comment lines are stripped, the text is split into statements, and each statement is classified
 * by its opening words; tables also keep their quoted column names. setUpSchema asks the catalog
 * of PostgreSQL or SQLite about each object and compares the columns of each existing table. It
 * throws before changing anything when any table differs, and otherwise sends the statements of
 * every absent object in a single execute call.
 */
#include "db/schema_setup.h"

#include "platform/ascii_case.h"

#include "db/odbc_connection.h"
#include "db/sql_script.h"
#include "platform/exception.h"

#include <cstddef>
#include <set>
#include <sstream>

namespace inspline {

namespace {

// The row cap passed to the column queries of storedColumns.
constexpr std::size_t maxCatalogRows = 10000;

// Strips spaces, tabs, carriage returns and line feeds at both ends; an all-blank text gives an
// empty string.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Only whole lines whose first non-blank characters are "--" are dropped; a "--" after code stays.
// Every kept line gets a line feed, including the last.
std::string withoutComments(const std::string& ddl) {
    std::istringstream in(ddl);
    std::string kept;
    for (std::string line; std::getline(in, line);) {
        if (trimmed(line).rfind("--", 0) != 0) {
            kept += line + '\n';
        }
    }
    return kept;
}

// The word after a statement's opening words: the name of what it makes.
std::string nameAfter(const std::string& statement, std::size_t at) {
    // The name stops at a blank or '(' or at the end, so "create function f(x int)" gives "f".
    const std::size_t start = statement.find_first_not_of(" \t\r\n", at);
    if (start == std::string::npos) {
        return {};
    }
    const std::size_t end = statement.find_first_of(" \t\r\n(", start);
    return statement.substr(start, end - start);
}

// When there is no '(', find returns npos and npos + 1 wraps to 0, so the whole statement is
// scanned. Only lines starting with a double quote and holding a closing one count, so unquoted
// constraint lines are passed over. "\"a\" int" yields a.
std::vector<std::string> columnsOf(const std::string& statement) {
    std::vector<std::string> columns;
    std::istringstream in(statement.substr(statement.find('(') + 1));
    for (std::string line; std::getline(in, line);) {
        line = trimmed(line);
        if (line.size() > 2 && line[0] == '"') {
            const std::size_t close = line.find('"', 1);
            if (close != std::string::npos) {
                columns.push_back(line.substr(1, close - 1));
            }
        }
    }
    return columns;
}

// The opening words of what a statement makes, and the kind of object.
struct Opening {
    const char* words;
    SchemaObject::Kind kind;
};

// Matching is by prefix and the first match wins. None of these entries is a prefix of another, so
// their order does not change the result.
constexpr Opening openings[] = {
    {"create table ", SchemaObject::Kind::table},
    {"create index ", SchemaObject::Kind::index},
    {"create unique index ", SchemaObject::Kind::index},
    {"create function ", SchemaObject::Kind::function},
    {"create or replace function ", SchemaObject::Kind::function},
    {"create trigger ", SchemaObject::Kind::trigger},
};

SchemaObject objectOf(const std::string& statement) {
    SchemaObject object;
    object.statement = statement;
    // Only the first 40 characters are lowered for the comparison; the name is cut from the
    // statement in its own case.
    const std::string opening = platform::asciiLower(statement.substr(0, 40));
    for (const Opening& o : openings) {
        const std::string words = o.words;
        if (opening.rfind(words, 0) != 0) {
            continue;
        }
        object.kind = o.kind;
        object.name = nameAfter(statement, words.size());
        if (o.kind == SchemaObject::Kind::table) {
            object.columns = columnsOf(statement);
            // A table without a '(' or without a quoted column line loses its name, so it is
            // rejected below along with unknown statements.
            if (statement.find('(') == std::string::npos || object.columns.empty()) {
                object.name.clear();
            }
        }
        break;
    }
    // The name is also empty when no opening matched or nothing follows the opening words.
    if (object.name.empty()) {
        throw platform::Exception("the table definitions hold a statement that is not a table, "
                                  "an index, a function or a trigger: " +
                                  statement.substr(0, 60));
    }
    return object;
}

// Any server whose name does not hold "postgres" in some case is queried with SQLite's catalog.
bool isPostgreSQL(const OdbcConnection& connection) {
    return platform::asciiLower(connection.dbmsName()).find("postgres") != std::string::npos;
}

std::vector<std::string> firstColumn(const std::vector<DbRow>& rows, const std::string& column) {
    std::vector<std::string> values;
    for (const DbRow& row : rows) {
        values.push_back(valueOf(row, column));
    }
    return values;
}

// The columns of a table that is there; none when it is not.
std::vector<std::string> storedColumns(OdbcConnection& connection, const std::string& table) {
    if (isPostgreSQL(connection)) {
        return firstColumn(
            connection.query("select column_name from information_schema.columns where "
                             "table_schema = current_schema() and table_name = ? "
                             "order by ordinal_position",
                             {table}, maxCatalogRows),
            "column_name");
    }
    return firstColumn(
        connection.query("select name from pragma_table_info(?)", {table}, maxCatalogRows), "name");
}

// The catalog query that finds an index, function or trigger of the name by its one parameter.
std::string catalogQuery(const OdbcConnection& connection, SchemaObject::Kind kind) {
    // On SQLite an index is looked up as an index and every other kind as a trigger. On PostgreSQL
    // a table kind falls through to the index query, but setUpSchema checks tables with
    // storedColumns instead.
    if (!isPostgreSQL(connection)) {
        return kind == SchemaObject::Kind::index
                   ? "select name from sqlite_master where type = 'index' and name = ?"
                   : "select name from sqlite_master where type = 'trigger' and name = ?";
    }
    switch (kind) {
    case SchemaObject::Kind::function:
        return "select p.proname from pg_proc p join pg_namespace n on n.oid = p.pronamespace "
               "where n.nspname = current_schema() and p.proname = ?";
    case SchemaObject::Kind::trigger:
        return "select t.tgname from pg_trigger t join pg_class c on c.oid = t.tgrelid "
               "join pg_namespace n on n.oid = c.relnamespace "
               "where n.nspname = current_schema() and not t.tgisinternal and t.tgname = ?";
    case SchemaObject::Kind::table:
    case SchemaObject::Kind::index:
        break;
    }
    return "select indexname from pg_indexes where "
           "schemaname = current_schema() and indexname = ?";
}

bool objectIsThere(OdbcConnection& connection, const SchemaObject& object) {
    // The object counts as present when the query returns any row.
    return !connection.query(catalogQuery(connection, object.kind), {object.name}, 1).empty();
}

// Each name ends with a space so the object's name can be appended directly.
const char* kindName(SchemaObject::Kind kind) {
    switch (kind) {
    case SchemaObject::Kind::table:
        return "table ";
    case SchemaObject::Kind::index:
        return "index ";
    case SchemaObject::Kind::function:
        return "function ";
    case SchemaObject::Kind::trigger:
        return "trigger ";
    }
    return "";
}

std::string listed(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

// Why the table that is there is not the program's, or empty when it is.
std::string mismatch(const SchemaObject& table, const std::vector<std::string>& stored) {
    const std::set<std::string> there(stored.begin(), stored.end());
    const std::set<std::string> wanted(table.columns.begin(), table.columns.end());
    std::vector<std::string> missing;
    std::vector<std::string> foreign;
    for (const std::string& column : table.columns) {
        if (!there.contains(column)) {
            missing.push_back(column);
        }
    }
    for (const std::string& column : stored) {
        if (!wanted.contains(column)) {
            foreign.push_back(column);
        }
    }
    std::string why;
    if (!missing.empty()) {
        why += " lacks " + listed(missing);
    }
    if (!foreign.empty()) {
        why += std::string(why.empty() ? "" : " and") +
               " has columns the program does not: " + listed(foreign);
    }
    return why;
}

} // namespace

// Any unreadable statement throws from objectOf, so a result is either complete or not returned.
std::vector<SchemaObject> readSchema(const std::string& ddl) {
    std::vector<SchemaObject> schema;
    for (const std::string& statement : sqlStatements(withoutComments(ddl))) {
        schema.push_back(objectOf(trimmed(statement)));
    }
    if (schema.empty()) {
        throw platform::Exception("the table definitions are empty");
    }
    return schema;
}

// The match is a case-insensitive substring test, tried for "postgres" before "sqlite".
std::string schemaFileFor(const std::string& dbmsName) {
    const std::string name = platform::asciiLower(dbmsName);
    if (name.find("postgres") != std::string::npos) {
        return "postgresql.sql";
    }
    if (name.find("sqlite") != std::string::npos) {
        return "sqlite.sql";
    }
    throw platform::Exception("the program has no tables for the database server \"" + dbmsName +
                              "\" (PostgreSQL or SQLite)");
}

std::vector<std::string> setUpSchema(OdbcConnection& connection,
                                     const std::vector<SchemaObject>& schema) {
    std::vector<std::string> report;
    std::string missing;
    std::vector<std::string> problems;
    // Every object is checked before anything is executed, so one mismatching table stops the
    // whole setup and all problems are listed together.
    for (const SchemaObject& object : schema) {
        bool there = false;
        if (object.kind == SchemaObject::Kind::table) {
            const std::vector<std::string> stored = storedColumns(connection, object.name);
            there = !stored.empty();
            if (there) {
                const std::string why = mismatch(object, stored);
                if (!why.empty()) {
                    problems.push_back("table " + object.name + why);
                }
            }
        } else {
            there = objectIsThere(connection, object);
        }
        const std::string what = kindName(object.kind) + object.name;
        if (there) {
            report.push_back(what + ": there already");
        } else {
            // Absent statements are joined in schema order, so a table is made before the indexes
            // and triggers that follow it in the file.
            missing += object.statement + ";\n";
            // The "made" line is recorded before execution; if execute throws, no report is
            // returned.
            report.push_back(what + ": made");
        }
    }
    if (!problems.empty()) {
        std::string text = "the database holds tables of another kind; nothing was changed:";
        for (const std::string& problem : problems) {
            text += "\n  " + problem;
        }
        throw platform::Exception(text);
    }
    if (!missing.empty()) {
        connection.execute(missing);
    }
    return report;
}

} // namespace inspline
