#pragma once

#include <string>

namespace inspline {

// Runs one of a station's result statements. A statement that fails (the database refuses it,
// or it cannot be kept) is told to the operator through the main window, which shows it from a
// timer; the station goes on as if it were stored, so that its result is shown, its other
// statements still run and the plan moves on.
void storeResult(const std::string& statement);

} // namespace inspline
