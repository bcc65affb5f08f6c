#pragma once

#include "db/db_row.h"

#include <string>

namespace inspline {

// Applies to row the assignments of every statement in text of the form the line writes,
//   update TABLE set "Column"=value[, "Column" = value...] where "KeyColumn" = 'key'
//       [and "Column" = value...];
// that changes table's row whose keyColumn is key (and whose other columns hold the values the
// further conditions name); values are numbers or text literals and
// land in the row as the database gives them back (a text without its quotes). Statements of
// other tables or rows are passed over. False, with the row as it was, when a statement is of
// any other form: the row can then no longer be told.
bool applyRowUpdates(const std::string& text, const std::string& table,
                     const std::string& keyColumn, const std::string& key, DbRow& row);

} // namespace inspline
