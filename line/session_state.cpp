/*
 * The guidance screen's two text lines, empty until set.
 */
#include "line/session_state.h"

namespace inspline {

std::string guideLine1;
std::string guideLine2;

} // namespace inspline
