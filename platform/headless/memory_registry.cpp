/*
 * Keeps a test's registry values in a map keyed by the pair of key path and value name, both
 * folded to lower case so lookups ignore case. A read of an absent pair gives a Value of kind
 * Missing, and each write replaces whatever the pair held.
 */
#include "platform/headless/memory_registry.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

std::string folded(std::string text) {
    // Each byte passes through unsigned char first, as std::tolower requires, so bytes above 127
    // are not turned into negative arguments.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

std::pair<std::string, std::string> MemoryRegistry::where(const std::string& key,
                                                          const std::string& name) {
    return {folded(key), folded(name)};
}

Registry::Value MemoryRegistry::read(const std::string& key, const std::string& name) {
    auto it = values_.find(where(key, name));
    return it == values_.end() ? Value{} : it->second;
}

void MemoryRegistry::writeString(const std::string& key, const std::string& name,
                                 const std::string& value) {
    values_[where(key, name)] = Value{Kind::String, value};
}

void MemoryRegistry::writeOther(const std::string& key, const std::string& name) {
    values_[where(key, name)] = Value{Kind::Other, {}};
}

} // namespace platform
