#pragma once

#include <string>

namespace platform {

// Values under keys of the current user's registry; a key path is relative to the current
// user's root ("Dorvex").
class Registry {
public:
    enum class Kind { Missing, String, Other };
    struct Value {
        Kind kind = Kind::Missing;
        std::string text; // the bytes of a string value, without its terminating zero
    };

    virtual ~Registry() = default;
    virtual Value read(const std::string& key, const std::string& name) = 0;
    // Opens the key (creating it when needed), writes one string value and closes the key.
    // Throws platform::Exception when that fails.
    virtual void writeString(const std::string& key, const std::string& name,
                             const std::string& value) = 0;
};

} // namespace platform
