#include "db/schema_setup.h"

#include "db/odbc_connection.h"
#include "platform/exception.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <set>
#include <sstream>

namespace inspline {

namespace {

constexpr std::size_t maxCatalogRows = 10000;

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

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
    const std::size_t start = statement.find_first_not_of(" \t\r\n", at);
    if (start == std::string::npos) {
        return {};
    }
    const std::size_t end = statement.find_first_of(" \t\r\n(", start);
    return statement.substr(start, end - start);
}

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

SchemaObject objectOf(const std::string& statement) {
    const std::string opening = lowered(statement.substr(0, 13));
    SchemaObject object;
    object.statement = statement;
    if (opening.rfind("create table ", 0) == 0) {
        object.kind = SchemaObject::Kind::table;
        object.name = nameAfter(statement, 13);
        object.columns = columnsOf(statement);
        if (statement.find('(') == std::string::npos || object.columns.empty()) {
            object.name.clear();
        }
    } else if (opening.rfind("create index ", 0) == 0) {
        object.kind = SchemaObject::Kind::index;
        object.name = nameAfter(statement, 13);
    }
    if (object.name.empty()) {
        throw platform::Exception("the table definitions hold a statement that is not a table "
                                  "or an index with its columns: " +
                                  statement.substr(0, 60));
    }
    return object;
}

bool isPostgreSQL(const OdbcConnection& connection) {
    return lowered(connection.dbmsName()).find("postgres") != std::string::npos;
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

bool indexIsThere(OdbcConnection& connection, const std::string& index) {
    if (isPostgreSQL(connection)) {
        return !connection
                    .query("select indexname from pg_indexes where "
                           "schemaname = current_schema() and indexname = ?",
                           {index}, 1)
                    .empty();
    }
    return !connection
                .query("select name from sqlite_master where type = 'index' and name = ?", {index},
                       1)
                .empty();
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

std::vector<SchemaObject> readSchema(const std::string& ddl) {
    std::vector<SchemaObject> schema;
    std::istringstream in(withoutComments(ddl));
    for (std::string statement; std::getline(in, statement, ';');) {
        statement = trimmed(statement);
        if (!statement.empty()) {
            schema.push_back(objectOf(statement));
        }
    }
    if (schema.empty()) {
        throw platform::Exception("the table definitions are empty");
    }
    return schema;
}

std::string schemaFileFor(const std::string& dbmsName) {
    const std::string name = lowered(dbmsName);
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
            there = indexIsThere(connection, object.name);
        }
        const std::string what =
            (object.kind == SchemaObject::Kind::table ? "table " : "index ") + object.name;
        if (there) {
            report.push_back(what + ": there already");
        } else {
            missing += object.statement + ";\n";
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
