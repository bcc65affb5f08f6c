#pragma once

#include "platform/registry.h"

#include <map>
#include <utility>

namespace platform {

// The registry of a test: values held in memory, set up by the test as it needs them.
class MemoryRegistry : public Registry {
public:
    Value read(const std::string& key, const std::string& name) override;
    void writeString(const std::string& key, const std::string& name,
                     const std::string& value) override;
    // A value of another type than a string (a number, say).
    void writeOther(const std::string& key, const std::string& name);
    void clear() { values_.clear(); }

private:
    // Key and value names are matched without regard to case, as the registry does.
    static std::pair<std::string, std::string> where(const std::string& key,
                                                     const std::string& name);
    std::map<std::pair<std::string, std::string>, Value> values_;
};

} // namespace platform
