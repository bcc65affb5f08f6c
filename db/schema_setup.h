#pragma once

#include <string>
#include <vector>

namespace inspline {

class OdbcConnection;

// One statement of a DDL file and what it makes.
struct SchemaObject {
    enum class Kind { table, index, function, trigger };
    Kind kind = Kind::table;
    std::string name;
    // A table's columns in their order, as the statements spell them.
    std::vector<std::string> columns;
    std::string statement;
};

// The objects of a DDL file of db/schema: "create table NAME (...)" with one quoted column a
// line, "create [unique] index NAME on ...", "create [or replace] function NAME(...)" with its
// body in dollar quotes, and "create trigger NAME ..." with its begin ... end body. Comment
// lines ("--") are left out. Throws platform::Exception naming the statement it cannot read.
std::vector<SchemaObject> readSchema(const std::string& ddl);

// The DDL file of the server: "postgresql.sql" or "sqlite.sql"; throws platform::Exception
// for a server the program has no tables for.
std::string schemaFileFor(const std::string& dbmsName);

// Makes the objects of schema that the database lacks, in one transaction, and returns one
// line an object saying what was done. Before making anything it compares
// each table that is there with its columns in schema and throws platform::Exception, naming
// the missing and the foreign columns, when they differ: such a database belongs to something
// else, or to another version, and is not changed.
std::vector<std::string> setUpSchema(OdbcConnection& connection,
                                     const std::vector<SchemaObject>& schema);

} // namespace inspline
