/*
 * Tests reading the schema files and setting them up on a database. readSchema splits a schema
 * file into table, index, function and trigger objects, each with its name and statement, and with
 * column names for tables. schemaFileFor picks the file from the server's reported name. The
 * parameterised fixture drops the tables so that each server starts empty. setUpSchema then makes
 * what is missing, reports one line per object, leaves existing objects and rows alone, and
 * refuses a table whose columns differ from the file's.
 */
#include "db/db_error.h"
#include "db/odbc_connection.h"
#include "db/schema_setup.h"
#include "platform/exception.h"
#include "results_database_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace inspline {
namespace {

// Names of the objects of one kind, in file order, so the tests compare the order as well as the
// names.
std::vector<std::string> namesOf(const std::vector<SchemaObject>& schema, SchemaObject::Kind kind) {
    std::vector<std::string> names;
    for (const SchemaObject& object : schema) {
        if (object.kind == kind) {
            names.push_back(object.name);
        }
    }
    return names;
}

TEST(SchemaFile, ReadsEveryTableWithItsColumnsAndEveryIndex) {
    using Names = std::vector<std::string>;
    for (const char* file : {"postgresql.sql", "sqlite.sql"}) {
        const std::vector<SchemaObject> schema =
            readSchema(fileText(std::string(INSPLINE_SOURCE_DIR "/db/schema/") + file));
        EXPECT_EQ(namesOf(schema, SchemaObject::Kind::table),
                  (Names{"vehicledata", "vehiclemodel", "workdata", "wastebook", "sealbook"}))
            << file;
        EXPECT_EQ(namesOf(schema, SchemaObject::Kind::index),
                  (Names{"vehicledata_registernumber_upper", "vehicledata_owner_upper",
                         "vehiclemodel_model_upper", "workdata_registernumber_upper",
                         "wastebook_testdatetime", "sealbook_seal"}))
            << file;
        // Index 0 holds vehicledata and index 4 holds sealbook, so the five tables come before any
        // index in both files.
        EXPECT_EQ(schema[0].columns, (std::vector<std::string>{"RegisterNumber", "Owner", "VIN",
                                                               "EngineSN", "Model", "RegistDate"}))
            << file;
        EXPECT_EQ(schema[4].columns, (Names{"Line", "Sequence", "RegisterNumber", "TestDateTime",
                                            "Content", "PreviousSeal", "Seal", "SealedAt"}))
            << file;
    }
}

// The bodies hold semicolons of their own.
TEST(SchemaFile, ReadsTheSealbooksGuardsWhole) {
    using Names = std::vector<std::string>;
    const std::vector<SchemaObject> postgresql =
        readSchema(fileText(INSPLINE_SOURCE_DIR "/db/schema/postgresql.sql"));
    EXPECT_EQ(namesOf(postgresql, SchemaObject::Kind::function), Names{"sealbook_refuse_change"});
    EXPECT_EQ(namesOf(postgresql, SchemaObject::Kind::trigger),
              (Names{"sealbook_no_change", "sealbook_no_truncate"}));
    // Counting from the end, the function comes third last, followed by its two triggers. Its body
    // must be read whole, up to the closing dollar quote, despite the semicolons inside it.
    EXPECT_NE(postgresql[postgresql.size() - 3].statement.find("end;\n$$"), std::string::npos);
    const std::vector<SchemaObject> sqlite =
        readSchema(fileText(INSPLINE_SOURCE_DIR "/db/schema/sqlite.sql"));
    EXPECT_EQ(namesOf(sqlite, SchemaObject::Kind::trigger),
              (Names{"sealbook_no_update", "sealbook_no_delete"}));
    // The SQLite trigger body also holds semicolons and must run on to its closing end.
    EXPECT_TRUE(sqlite.back().statement.ends_with("never deleted');\nend"))
        << sqlite.back().statement;
}

TEST(SchemaFile, BothServersHaveTheSameTables) {
    const std::vector<SchemaObject> postgresql =
        readSchema(fileText(INSPLINE_SOURCE_DIR "/db/schema/postgresql.sql"));
    const std::vector<SchemaObject> sqlite =
        readSchema(fileText(INSPLINE_SOURCE_DIR "/db/schema/sqlite.sql"));
    EXPECT_EQ(namesOf(postgresql, SchemaObject::Kind::table),
              namesOf(sqlite, SchemaObject::Kind::table));
    EXPECT_EQ(namesOf(postgresql, SchemaObject::Kind::index),
              namesOf(sqlite, SchemaObject::Kind::index));
    // Comparing both vectors at the same i relies on the two files placing each table at the same
    // position.
    for (std::size_t i = 0; i < sqlite.size(); ++i) {
        if (sqlite[i].kind == SchemaObject::Kind::table) {
            EXPECT_EQ(postgresql[i].columns, sqlite[i].columns) << sqlite[i].name;
        }
    }
    // wastebook, the fourth table, carries more than a hundred columns.
    EXPECT_GT(sqlite[3].columns.size(), 100u);
}

TEST(SchemaFile, RefusesWhatItCannotRead) {
    // Empty text, a lone comment, a statement that makes nothing, a table with no columns of its
    // own and an unread kind of object must all throw.
    for (const char* ddl :
         {"", "-- only a comment\n", "drop table workdata;",
          "create table t (\n  primary key (a)\n);", "create view v as select 1"}) {
        EXPECT_THROW(readSchema(ddl), platform::Exception) << ddl;
    }
}

TEST(SchemaFile, IsChosenByTheServersName) {
    EXPECT_EQ(schemaFileFor("PostgreSQL"), "postgresql.sql");
    EXPECT_EQ(schemaFileFor("SQLite"), "sqlite.sql");
    EXPECT_THROW(schemaFileFor("Microsoft SQL Server"), platform::Exception);
}

// An empty database of each server the program stores into.
class SchemaSetupTest : public ResultsDatabaseTest {
protected:
    // The base fixture may skip when the server is not available. Otherwise the tables it made are
    // dropped, so setup starts from nothing: SQLite takes one drop per table, while PostgreSQL
    // drops all five at once plus the sealbook function. The schema is then read from the file
    // matching the server's reported name.
    void SetUp() override {
        ResultsDatabaseTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        raw().execute(GetParam() == Server::SQLite
                          ? "drop table vehicledata; drop table vehiclemodel; drop table workdata; "
                            "drop table wastebook; drop table sealbook"
                          : "drop table vehicledata, vehiclemodel, workdata, wastebook, sealbook; "
                            "drop function sealbook_refuse_change()");
        schema = readSchema(
            fileText(INSPLINE_SOURCE_DIR "/db/schema/" + schemaFileFor(raw().dbmsName())));
    }

    std::vector<SchemaObject> schema;
};

TEST_P(SchemaSetupTest, MakesTheTablesOnceAndLeavesThemOnTheSecondRun) {
    // The first run reports one line per object, in schema order, from the first table to the last
    // trigger.
    const std::vector<std::string> first = setUpSchema(raw(), schema);
    ASSERT_EQ(first.size(), schema.size());
    EXPECT_EQ(first.front(), "table vehicledata: made");
    EXPECT_EQ(first.back(), GetParam() == Server::SQLite ? "trigger sealbook_no_delete: made"
                                                         : "trigger sealbook_no_truncate: made");
    // A row inserted between the runs must survive the second run.
    raw().execute("insert into workdata (\"RegisterNumber\", \"SideSlip1\") values ('B-X 1', 2.5)");

    const std::vector<std::string> second = setUpSchema(raw(), schema);
    for (const std::string& line : second) {
        EXPECT_NE(line.find(": there already"), std::string::npos) << line;
    }
    EXPECT_EQ(rowCount("workdata"), 1u);
}

TEST_P(SchemaSetupTest, MakesOnlyWhatIsMissing) {
    // Only the first table exists beforehand; the report keeps schema order, so report[0] concerns
    // it.
    raw().execute(schema[0].statement);
    const std::vector<std::string> report = setUpSchema(raw(), schema);
    EXPECT_EQ(report[0], "table vehicledata: there already");
    EXPECT_EQ(report[1], "table vehiclemodel: made");
    EXPECT_EQ(rowCount("wastebook"), 0u);
}

// True for every object whose statement mentions sealbook, the table included.
bool ofSealbook(const SchemaObject& object) {
    return object.statement.find("sealbook") != std::string::npos;
}

// A database the program's earlier tables were made in gets the seals' table and its guards,
// once; the seals then take rows and refuse every change.
TEST_P(SchemaSetupTest, AddsTheSealbookToADatabaseMadeBeforeIt) {
    // Builds a database holding every object except those of the sealbook.
    for (const SchemaObject& object : schema) {
        if (!ofSealbook(object)) {
            raw().execute(object.statement);
        }
    }
    raw().execute("insert into workdata (\"RegisterNumber\", \"SideSlip1\") values ('B-X 1', 2.5)");

    // The first setup makes only the sealbook objects and finds every other object already there.
    for (const std::string& line : setUpSchema(raw(), schema)) {
        const bool sealbook = line.find("sealbook") != std::string::npos;
        EXPECT_NE(line.find(sealbook ? ": made" : ": there already"), std::string::npos) << line;
    }
    for (const std::string& line : setUpSchema(raw(), schema)) {
        EXPECT_NE(line.find(": there already"), std::string::npos) << line;
    }
    EXPECT_EQ(rowCount("workdata"), 1u);

    // One seal row goes in; updating or deleting it, all rows or a single one, must raise DbError
    // and leave the row as it was.
    raw().execute("insert into sealbook values (1, 1, 'B-X 1', '2026-12-14 03:00:00', 'c', 'p', "
                  "'s', '2026-12-14 03:05:00')");
    for (const char* change : {"update sealbook set \"Seal\" = 'x'", "delete from sealbook",
                               "delete from sealbook where \"Sequence\" = 1"}) {
        EXPECT_THROW(raw().execute(change), DbError) << change;
    }
    const std::vector<DbRow> rows = raw().query("select * from sealbook", {}, 10);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(valueOf(rows[0], "Seal"), "s");
}

TEST_P(SchemaSetupTest, RefusesTablesOfAnotherKindAndChangesNothing) {
    // A workdata table with different columns: the message must list both the column it lacks and
    // the column that is extra.
    raw().execute("create table workdata (\"RegisterNumber\" TEXT, \"Colour\" TEXT)");
    try {
        setUpSchema(raw(), schema);
        FAIL() << "a foreign workdata was taken";
    } catch (const platform::Exception& e) {
        const std::string message = e.message();
        EXPECT_NE(message.find("table workdata lacks TestDateTime"), std::string::npos) << message;
        EXPECT_NE(message.find("has columns the program does not: Colour"), std::string::npos)
            << message;
    }
    // Nothing was made before the refusal: vehicledata, first in the schema, still does not exist,
    // so counting its rows fails.
    EXPECT_THROW(rowCount("vehicledata"), DbError);
}

// Runs every setup test once against each server, named by serverName.
INSTANTIATE_TEST_SUITE_P(Servers, SchemaSetupTest,
                         ::testing::Values(Server::SQLite, Server::PostgreSQL), serverName);

} // namespace
} // namespace inspline
