#pragma once

#include "platform/exception.h"

#include <string>

namespace inspline {

// Why the database did not take a statement: it is away (the connection is lost or cannot be
// opened), it is busy with others (a locked file, a lock wait, a deadlock, a serialization
// failure, a statement timeout), or it refused the statement itself (its syntax, its data, a
// constraint). Only a refused statement fails again on a later try.
enum class DbErrorKind { connectionLost, busy, rejected };

// A failure of the results database; message() is the driver's text, as callers show it.
class DbError : public platform::Exception {
public:
    DbError(DbErrorKind kind, std::string message)
        : platform::Exception(std::move(message)), kind_(kind) {}
    DbErrorKind kind() const { return kind_; }
    // Whether the same statement may pass later.
    bool passing() const { return kind_ != DbErrorKind::rejected; }

private:
    DbErrorKind kind_;
};

// The kind of one diagnostic record. Refused: the SQLSTATE classes 22 (data), 23 (constraint)
// and 42 (syntax, names, rights), their ODBC 2 forms 37000 and S00xx, and the general HY000 or
// S1000 when its text names such a fault (the SQLite driver gives no other state). Lost: class
// 08, the timeouts HYT00 and HYT01, PostgreSQL's 57P01 to 57P03 (the server ended the session,
// crashed, starts up), and HY000 when the PostgreSQL driver says the server closed the
// connection. Everything else is busy, and passes on a later try.
DbErrorKind dbErrorKind(const std::string& sqlState, const std::string& message);

} // namespace inspline
