#include "db/journal_lock.h"

#include <windows.h>

#include <string>

namespace inspline {

namespace {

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
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        outcome_ = error == ERROR_SHARING_VIOLATION ? Outcome::inUse : Outcome::failed;
        reason_ = systemText(error);
        return;
    }
    const std::string pid = std::to_string(GetCurrentProcessId()) + "\r\n";
    DWORD written = 0;
    if (!SetEndOfFile(file) ||
        !WriteFile(file, pid.data(), static_cast<DWORD>(pid.size()), &written, nullptr) ||
        written != pid.size() || !FlushFileBuffers(file)) {
        reason_ = systemText(GetLastError());
        CloseHandle(file);
        return;
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
    outcome_ = Outcome::held;
}

JournalLock::~JournalLock() {
    if (outcome_ == Outcome::held) {
        CloseHandle(reinterpret_cast<HANDLE>(handle_));
    }
}

} // namespace inspline
