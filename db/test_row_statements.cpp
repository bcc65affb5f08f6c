/*
 * Builds the SQL text that sets up a vehicle's workdata row when its test is booked. The row is
 * either replaced by a fresh one, or updated in place, and both carry the test time and the raised
 * test counter.
 */
#include "db/test_row_statements.h"

#include "db/results_database.h"

namespace inspline {

namespace {

// The counter is 32-bit and wraps as such.
std::string nextCount(std::int32_t repeatTimes) {
    // The addition is done unsigned, so the top value cannot overflow a signed int: 2147483647
    // turns into -2147483648, and -1 turns into 0.
    return std::to_string(static_cast<std::int32_t>(static_cast<std::uint32_t>(repeatTimes) + 1));
}

} // namespace

std::string firstInspectionRowStatement(const std::string& plate, const platform::DateTime& time,
                                        std::int32_t repeatTimes) {
    // The plate is quoted once and used in both the delete and the insert, so both statements name
    // the same row.
    const std::string p = sqlText(plate);
    return "delete from workdata  where \"RegisterNumber\"=" + p +
           "; insert into workdata(\"RegisterNumber\",\"TestDateTime\",\"RepeatTimes\") values(" +
           p + ",'" + sqlDateTime(time) + "','" + nextCount(repeatTimes) + "');";
}

std::string reinspectionRowStatement(const std::string& plate, const platform::DateTime& time,
                                     std::int32_t repeatTimes) {
    return "update workdata set \"RepeatTimes\"=" + nextCount(repeatTimes) + ",\"TestDateTime\"='" +
           sqlDateTime(time) + "' where \"RegisterNumber\"=" + sqlText(plate) + ";";
}

} // namespace inspline
