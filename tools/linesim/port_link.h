#pragma once

#include <filesystem>

namespace linesim {

// The link dosdevices/comN in a Wine prefix, through which the program opens COMn. A link
// already there is replaced; ours is removed at the end unless someone replaced it meanwhile.
class PortLink {
public:
    PortLink(const std::filesystem::path& prefix, unsigned port,
             const std::filesystem::path& target);
    ~PortLink();
    PortLink(const PortLink&) = delete;
    PortLink& operator=(const PortLink&) = delete;

    const std::filesystem::path& path() const { return link_; }

private:
    std::filesystem::path link_;
    std::filesystem::path target_;
};

} // namespace linesim
