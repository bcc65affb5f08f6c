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

} // namespace

DbErrorKind dbErrorKind(const std::string& sqlState, const std::string& message) {
    if (sqlState.starts_with("08") ||
        std::find(lostStates.begin(), lostStates.end(), sqlState) != lostStates.end()) {
        return DbErrorKind::connectionLost;
    }
    if (sqlState == "HY000") {
        for (const std::string_view text : lostServerTexts) {
            if (message.find(text) != std::string::npos) {
                return DbErrorKind::connectionLost;
            }
        }
    }
    return DbErrorKind::rejected;
}

} // namespace inspline
