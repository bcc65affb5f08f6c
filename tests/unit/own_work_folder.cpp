// Each test program that opens the main window works in a folder of its own: the window keeps
// its results journal in the settings folder, the current one, and holds it, so programs run
// side by side in one folder would turn each other away.
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

struct OwnWorkFolder {
    OwnWorkFolder()
        : path(std::filesystem::temp_directory_path() /
               ("inspline_work_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path);
        std::filesystem::current_path(path);
    }
    ~OwnWorkFolder() {
        std::error_code ignored;
        std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

const OwnWorkFolder ownWorkFolder;

} // namespace
