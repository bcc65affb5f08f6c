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

TEST(SchemaFile, ReadsEveryTableWithItsColumnsAndEveryIndex) {
    for (const char* file : {"postgresql.sql", "sqlite.sql"}) {
        const std::vector<SchemaObject> schema =
            readSchema(fileText(std::string(INSPLINE_SOURCE_DIR "/db/schema/") + file));
        std::vector<std::string> names;
        for (const SchemaObject& object : schema) {
            names.push_back(object.name);
        }
        EXPECT_EQ(names, (std::vector<std::string>{
                             "vehicledata", "vehiclemodel", "workdata", "wastebook",
                             "vehicledata_registernumber_upper", "vehicledata_owner_upper",
                             "vehiclemodel_model_upper", "workdata_registernumber_upper",
                             "wastebook_testdatetime"}))
            << file;
        EXPECT_EQ(schema[0].columns, (std::vector<std::string>{"RegisterNumber", "Owner", "VIN",
                                                               "EngineSN", "Model", "RegistDate"}))
            << file;
    }
}

TEST(SchemaFile, BothServersHaveTheSameColumns) {
    const std::vector<SchemaObject> postgresql =
        readSchema(fileText(INSPLINE_SOURCE_DIR "/db/schema/postgresql.sql"));
    const std::vector<SchemaObject> sqlite =
        readSchema(fileText(INSPLINE_SOURCE_DIR "/db/schema/sqlite.sql"));
    ASSERT_EQ(postgresql.size(), sqlite.size());
    for (std::size_t i = 0; i < sqlite.size(); ++i) {
        EXPECT_EQ(postgresql[i].columns, sqlite[i].columns) << sqlite[i].name;
    }
    EXPECT_GT(sqlite[3].columns.size(), 100u);
}

TEST(SchemaFile, RefusesWhatItCannotRead) {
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
    void SetUp() override {
        ResultsDatabaseTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        raw().execute(GetParam() == Server::SQLite
                          ? "drop table vehicledata; drop table vehiclemodel; drop table workdata; "
                            "drop table wastebook"
                          : "drop table vehicledata, vehiclemodel, workdata, wastebook");
        schema = readSchema(
            fileText(INSPLINE_SOURCE_DIR "/db/schema/" + schemaFileFor(raw().dbmsName())));
    }

    std::vector<SchemaObject> schema;
};

TEST_P(SchemaSetupTest, MakesTheTablesOnceAndLeavesThemOnTheSecondRun) {
    const std::vector<std::string> first = setUpSchema(raw(), schema);
    ASSERT_EQ(first.size(), schema.size());
    EXPECT_EQ(first.front(), "table vehicledata: made");
    EXPECT_EQ(first.back(), "index wastebook_testdatetime: made");
    raw().execute("insert into workdata (\"RegisterNumber\", \"SideSlip1\") values ('B-X 1', 2.5)");

    const std::vector<std::string> second = setUpSchema(raw(), schema);
    for (const std::string& line : second) {
        EXPECT_NE(line.find(": there already"), std::string::npos) << line;
    }
    EXPECT_EQ(rowCount("workdata"), 1u);
}

TEST_P(SchemaSetupTest, MakesOnlyWhatIsMissing) {
    raw().execute(schema[0].statement);
    const std::vector<std::string> report = setUpSchema(raw(), schema);
    EXPECT_EQ(report[0], "table vehicledata: there already");
    EXPECT_EQ(report[1], "table vehiclemodel: made");
    EXPECT_EQ(rowCount("wastebook"), 0u);
}

TEST_P(SchemaSetupTest, RefusesTablesOfAnotherKindAndChangesNothing) {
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
    EXPECT_THROW(rowCount("vehicledata"), DbError);
}

INSTANTIATE_TEST_SUITE_P(Servers, SchemaSetupTest,
                         ::testing::Values(Server::SQLite, Server::PostgreSQL), serverName);

} // namespace
} // namespace inspline
