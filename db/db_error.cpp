#include "db/db_error.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace inspline {

namespace {

// PostgreSQL's own states of a server that shuts down, crashed or is starting up, which its
// driver passes on for the first statement after; 08S01 comes from the next one on.
constexpr std::array<std::string_view, 6> lostStates{"08S01", "HYT00", "HYT01",
                                                     "57P01", "57P02", "57P03"};

// What the PostgreSQL driver says under HY000 when the server went away in mid-statement.
constexpr std::array<std::string_view, 2> lostServerTexts{
    "server closed the connection unexpectedly",
    "The connection has been lost",
};

constexpr std::array<std::string_view, 4> refusedClasses{"22", "23", "42", "S0"};

// The SQLite driver's texts under HY000 for a statement that can never run; its busy and
// locked texts are not among them.
constexpr std::array<std::string_view, 10> refusedTexts{
    "syntax error",      "no such column",       "no such table",    "constraint failed",
    "datatype mismatch", "has no column named",  "no such function", "ambiguous column name",
    "incomplete input",  "because it is a view",
};

bool contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

} // namespace

DbErrorKind dbErrorKind(const std::string& sqlState, const std::string& message) {
    if (sqlState.starts_with("08") ||
        std::find(lostStates.begin(), lostStates.end(), sqlState) != lostStates.end()) {
        return DbErrorKind::connectionLost;
    }
    if (sqlState == "37000" ||
        std::any_of(refusedClasses.begin(), refusedClasses.end(),
                    [&](std::string_view c) { return sqlState.starts_with(c); })) {
        return DbErrorKind::rejected;
    }
    if (sqlState == "HY000" || sqlState == "S1000") {
        if (std::any_of(lostServerTexts.begin(), lostServerTexts.end(),
                        [&](std::string_view t) { return contains(message, t); })) {
            return DbErrorKind::connectionLost;
        }
        if (std::any_of(refusedTexts.begin(), refusedTexts.end(),
                        [&](std::string_view t) { return contains(message, t); })) {
            return DbErrorKind::rejected;
        }
    }
    return DbErrorKind::busy;
}

} // namespace inspline
