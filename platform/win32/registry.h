#pragma once

#include "platform/registry.h"

namespace platform::win32 {

// The current user's part of the Windows registry. Texts are byte strings of the ANSI code
// page, as the values hold them.
class Win32Registry : public Registry {
public:
    Value read(const std::string& key, const std::string& name) override;
    void writeString(const std::string& key, const std::string& name,
                     const std::string& value) override;
};

} // namespace platform::win32
