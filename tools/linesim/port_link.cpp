/*
 * PortLink creates the dosdevices/comN symlink to a pseudo-terminal's slave path. It replaces an
 * existing symlink but refuses a real file or folder of that name. The destructor removes the link
 * only while it still points at the same target.
 */
#include "tools/linesim/port_link.h"

#include <iostream>
#include <stdexcept>
#include <string>

namespace linesim {

namespace fs = std::filesystem;

PortLink::PortLink(const fs::path& prefix, unsigned port, const fs::path& target)
    : link_(prefix / "dosdevices" / ("com" + std::to_string(port))), target_(target) {
    if (!fs::is_directory(link_.parent_path()))
        throw std::runtime_error(link_.parent_path().string() +
                                 " is no folder: is the prefix a Wine prefix?");
    // symlink_status looks at the link itself rather than what it points to, so a dangling link
    // still counts as a link.
    const fs::file_status existing = fs::symlink_status(link_);
    if (fs::exists(existing) && !fs::is_symlink(existing))
        throw std::runtime_error(link_.string() + " exists and is no link; left alone");
    if (fs::is_symlink(existing))
        fs::remove(link_);
    fs::create_symlink(target_, link_);
}

PortLink::~PortLink() {
    std::error_code error;
    // On a read error read_symlink returns an empty path, which never equals the target, so
    // nothing is removed.
    if (fs::read_symlink(link_, error) != target_)
        return;
    // A false return with no error means the link was already gone, which is not reported.
    if (!fs::remove(link_, error) && error)
        std::cerr << "linesim: cannot remove " << link_.string() << ": " << error.message() << "\n";
}

} // namespace linesim
