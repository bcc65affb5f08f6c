#pragma once

#include "db/db_row.h"

#include <cstddef>
#include <string>
#include <vector>

namespace inspline {

// Whether an update statement that changes no row fails: a result's row must be there.
enum class ChangedRows { any, everyUpdate };

// One ODBC 3 connection (odbc32 on Windows, unixODBC elsewhere). Texts are passed to the
// driver as they are; every failure throws inspline::DbError (a platform::Exception) with the
// driver's message and whether the connection was lost; a failure to open is always one.
class OdbcConnection {
public:
    explicit OdbcConnection(const std::string& connectionText);
    ~OdbcConnection();
    OdbcConnection(const OdbcConnection&) = delete;
    OdbcConnection& operator=(const OdbcConnection&) = delete;

    // The server's product name, such as "SQLite" or "PostgreSQL".
    const std::string& dbmsName() const { return dbmsName_; }
    // The connection text as the driver completed it: every option it took, the data source's
    // own among them.
    const std::string& completedText() const { return completedText_; }

    // Runs a text of one or more statements separated by ';', without a result set; the
    // statements take effect together or not at all. With everyUpdate, an update that changes no
    // row refuses the text (DbError rejected), which then takes no effect.
    void execute(const std::string& sql, ChangedRows changed = ChangedRows::any);
    // The first maxRows rows of a query whose '?' marks take the texts of parameters in order.
    std::vector<DbRow> query(const std::string& sql, const std::vector<std::string>& parameters,
                             std::size_t maxRows);

private:
    void release();

    void* environment_ = nullptr;
    void* connection_ = nullptr;
    std::string dbmsName_;
    std::string completedText_;
};

} // namespace inspline
