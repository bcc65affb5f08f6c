#pragma once

#include <string>
#include <vector>

namespace platform {

// Item lists kept in text files, one item a line: lines end in CR LF when written; CR, LF or
// CR LF end them when read. Throws Exception when the file cannot be opened or written.
std::vector<std::string> loadTextList(const std::string& path);
void saveTextList(const std::string& path, const std::vector<std::string>& items);

} // namespace platform
