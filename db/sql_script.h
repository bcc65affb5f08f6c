#pragma once

#include <string>
#include <vector>

namespace inspline {

// The statements of a text, split at each ';' that ends one: not inside a quoted text or name
// ('...', "..."), a dollar-quoted body ($$...$$, $tag$...$tag$), a "--" comment, or the
// begin ... end body of a trigger. Each keeps its text as written, without the ';'; statements
// of nothing but blanks and comments are left out.
std::vector<std::string> sqlStatements(const std::string& text);

} // namespace inspline
