/*
 * Each wide message is stored as UTF-8 in what(), which main converts back for printing.
 */
#include "tools/uidriver/errors.h"

#include "tools/uidriver/text.h"

namespace uidriver {

Failure::Failure(const std::wstring& message) : std::runtime_error(toUtf8(message)) {}

UsageError::UsageError(const std::wstring& message) : std::runtime_error(toUtf8(message)) {}

} // namespace uidriver
