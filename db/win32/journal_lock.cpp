/*
 * Holds the journal's lock file open without sharing for as long as the JournalLock lives, and
 * writes the holder's process id into it. The outcome is held on success. It is inUse when another
 * handle has the file, and failed otherwise; then reason_ gives the system's text.
 */
#include "db/journal_lock.h"

#include "platform/win32/scoped_win.h"

#include <windows.h>

#include <string>
#include <utility>

namespace inspline {

struct JournalLock::File {
    platform::win32::ScopedHandle handle;
};

namespace {

// FormatMessageA's text has its trailing line break, spaces and dot trimmed; when no text is left,
// the error number is used.
std::string systemText(DWORD error) {
    char text[512] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, text, sizeof text, nullptr);
    std::string reason(text, length);
    reason.erase(reason.find_last_not_of("\r\n .") + 1);
    return reason.empty() ? "system error " + std::to_string(error) : reason;
}

} // namespace

// A second handle on a file opened without sharing fails with a sharing violation, across
// processes, Wine's included.
JournalLock::JournalLock(const std::filesystem::path& path) {
    // Share mode 0 makes the handle exclusive, and OPEN_ALWAYS creates the file when it is absent.
    platform::win32::ScopedHandle file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                                   nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                                   nullptr));
    if (!file) {
        const DWORD error = GetLastError();
        outcome_ = error == ERROR_SHARING_VIOLATION ? Outcome::inUse : Outcome::failed;
        reason_ = systemText(error);
        return;
    }
    const std::string pid = std::to_string(GetCurrentProcessId()) + "\r\n";
    DWORD written = 0;
    // SetEndOfFile at position 0 truncates an earlier holder's id before the new one is written.
    if (!SetEndOfFile(file.get()) ||
        !WriteFile(file.get(), pid.data(), static_cast<DWORD>(pid.size()), &written, nullptr) ||
        written != pid.size() || !FlushFileBuffers(file.get())) {
        // The handle closes as file goes out of scope, so the lock is not kept.
        reason_ = systemText(GetLastError());
        return;
    }
    // The handle moves into file_ and stays open until the destructor closes it.
    file_ = std::make_unique<File>(File{std::move(file)});
    outcome_ = Outcome::held;
}

JournalLock::~JournalLock() = default;

} // namespace inspline
