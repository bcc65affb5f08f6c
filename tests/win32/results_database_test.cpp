/*
 * Tests the results database under Wine through a SQLite ODBC connection. Rows are appended and
 * found with quoted and mixed-case keys, missing columns come back as nullopt, and prefix lookups
 * return a matching row. GB2312 input text must be stored as UTF-8. The fixture sets up a database
 * file for this process, points the connection setting at it, closes any open connection so the
 * new one is used, and creates the table. The destructor closes the database again, restores the
 * default connection and deletes the file.
 */
#include "config/control_settings.h"
#include "db/results_database.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace inspline {

namespace {

// A results database of the test's own, a SQLite file reached through Wine's odbc32 and the
// host's ODBC driver, which takes the host's path.
class ResultsDatabaseUnderWine : public ::testing::Test {
protected:
    ResultsDatabaseUnderWine()
        : hostPath_("/tmp/inspline_win32_db_" + std::to_string(GetCurrentProcessId()) + ".db") {
        setControlSettingsDefaults();
        DeleteFileA(windowsPath().c_str());
        controlSettings.database.connection = "Driver=SQLite3;Database=" + hostPath_;
        closeResultsDatabase();
        runStatement("create table vehicledata (\"RegisterNumber\" TEXT not null primary key, "
                     "\"Owner\" TEXT, \"Model\" TEXT)");
    }
    ~ResultsDatabaseUnderWine() override {
        closeResultsDatabase();
        controlSettings.database.connection = defaultDatabaseConnection;
        DeleteFileA(windowsPath().c_str());
    }

    // Wine's Z: drive maps the host root, so a path such as /tmp/x.db becomes Z:\tmp\x.db for the
    // Windows file calls.
    std::string windowsPath() const {
        std::string path = "Z:" + hostPath_;
        for (char& c : path) {
            c = c == '/' ? '\\' : c;
        }
        return path;
    }

private:
    std::string hostPath_;
};

TEST_F(ResultsDatabaseUnderWine, StatementsAndLookupsRunWithChineseTextsAsUtf8) {
    // 134 is the Windows charset number for GB2312, so input text is read as GB2312.
    controlSettings.charsets.input = 134;
    const std::string owner = "\xD5\xC5\xC8\xFD"; // 张三 in GB2312
    appendRow("vehicledata", {{"RegisterNumber", sqlText("O'BRIEN")}, {"Owner", sqlText(owner)}});
    runStatement("insert into vehicledata(\"RegisterNumber\") values('A1'); "
                 "insert into vehicledata(\"RegisterNumber\") values('A2');");
    // The lookup uses lower-case o'brien, so it ignores case, and the quote must survive sqlText's
    // escaping.
    const auto row = findRow("vehicledata", "RegisterNumber", "o'brien");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->at("Owner"), owner);
    EXPECT_EQ(row->at("Model"), std::nullopt);
    // Both A1 and A2 begin with a when case is ignored; A1 is the row expected.
    const auto prefixed = findRowByPrefix("vehicledata", "RegisterNumber", "a");
    ASSERT_TRUE(prefixed);
    EXPECT_EQ(prefixed->at("RegisterNumber"), "A1");
    // Stored as UTF-8.
    runStatement("update vehicledata set \"Model\"=hex(\"Owner\")");
    // The hex of the stored owner gives six bytes, two three-byte UTF-8 characters, not the four
    // GB2312 bytes.
    EXPECT_EQ(findRow("vehicledata", "Owner", owner)->at("Model"), "E5BCA0E4B889");
}

} // namespace

} // namespace inspline
