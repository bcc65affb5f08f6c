/*
 * Defines the row lookups: a missing column and a null value both read as null and as empty text.
 */
#include "db/db_row.h"

namespace inspline {

bool isNull(const DbRow& row, const std::string& column) {
    const auto it = row.find(column);
    return it == row.end() || !it->second;
}

const std::string& valueOf(const DbRow& row, const std::string& column) {
    static const std::string none;
    return isNull(row, column) ? none : *row.at(column);
}

} // namespace inspline
