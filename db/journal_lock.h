#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace inspline {

// A lock file held open for as long as this lives, so that no second program keeps its results
// in the same journal: on Windows a handle that shares nothing, elsewhere an exclusive flock.
// The system lets go of it when the process ends, however it ends. Taking it also shows that
// the folder takes new files: the lock file holds the process id.
class JournalLock {
public:
    enum class Outcome { held, inUse, failed };

    explicit JournalLock(const std::filesystem::path& path);
    ~JournalLock();
    JournalLock(const JournalLock&) = delete;
    JournalLock& operator=(const JournalLock&) = delete;

    Outcome outcome() const { return outcome_; }
    // The system's reason when it is not held.
    const std::string& reason() const { return reason_; }

    // The platform's open lock file, which closes it when it goes.
    struct File;

private:
    Outcome outcome_ = Outcome::failed;
    std::string reason_;
    std::unique_ptr<File> file_;
};

} // namespace inspline
