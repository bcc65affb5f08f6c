#pragma once

#include "platform/exception.h"

#include <string>

namespace inspline {

// Whether the database is away or refused the statement itself: a statement that met a lost
// connection may succeed once the database is back; a refused one never will.
enum class DbErrorKind { connectionLost, rejected };

// A failure of the results database; message() is the driver's text, as callers show it.
class DbError : public platform::Exception {
public:
    DbError(DbErrorKind kind, std::string message)
        : platform::Exception(std::move(message)), kind_(kind) {}
    DbErrorKind kind() const { return kind_; }

private:
    DbErrorKind kind_;
};

// The kind of one diagnostic record: class 08, the timeouts HYT00 and HYT01 and PostgreSQL's
// 57P01 to 57P03 (the server shuts down, crashed, starts up) are a lost connection, and so is
// the general HY000 when the PostgreSQL driver gives it for a server that closed the
// connection; everything else is a rejected statement.
DbErrorKind dbErrorKind(const std::string& sqlState, const std::string& message);

} // namespace inspline
