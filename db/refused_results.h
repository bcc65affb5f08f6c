#pragma once

#include <filesystem>
#include <string>

namespace inspline {

// The result statements the database refused, kept in the text file `results.refused` beside
// the journal for someone to look at and, mended, run by hand: each one after a comment line
// with the time and the database's message, on the disk before the call returns.
class RefusedResults {
public:
    explicit RefusedResults(const std::filesystem::path& folder)
        : path_(folder / "results.refused") {}

    const std::filesystem::path& path() const { return path_; }
    // Throws platform::Exception when it cannot be written to the disk.
    void keep(const std::string& statement, const std::string& message) const;

private:
    std::filesystem::path path_;
};

} // namespace inspline
