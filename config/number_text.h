#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace inspline {

// Numbers as settings hold them: the whole text must be the number, decimal, with an optional
// minus and no blanks; reals with a point whatever the locale. Anything else is no number.
std::optional<std::int32_t> wholeNumber(std::string_view text);
std::optional<float> realNumber(std::string_view text);

} // namespace inspline
