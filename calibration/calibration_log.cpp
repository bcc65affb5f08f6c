/*
 * Appends one timestamped line for each stored scale factor to calibration.log in the settings
 * directory. Each line holds the local time, the factor's name, the zero reading, the load
 * reading, the reference and the old and new factor, ending in CRLF. The file is opened for binary
 * append, written once and closed; a failure to open, write or close it throws.
 */
#include "calibration/calibration_log.h"

#include "config/control_settings.h"
#include "platform/exception.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace inspline {

std::string calibrationLogPath() {
    return (std::filesystem::path(settingsDir()) / "calibration.log").string();
}

void appendCalibrationRecord(const CalibrationRecord& record) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char when[32];
    // The format yields 19 characters, well inside the 32-byte buffer.
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    const std::string line =
        std::string(when) + " " + record.factorName + " zero " + std::to_string(record.zeroRaw) +
        " load " + std::to_string(record.loadRaw) + " reference " +
        std::to_string(record.reference) + " old " + std::to_string(record.oldFactor) + " new " +
        std::to_string(record.newFactor) + "\r\n";
    const std::string path = calibrationLogPath();
    std::FILE* file = std::fopen(path.c_str(), "ab");
    // A short write counts as failure, just like a failed open.
    bool written = file != nullptr && std::fwrite(line.data(), 1, line.size(), file) == line.size();
    // errno is read before fclose, so the message describes the open or write failure.
    const int error = errno;
    // Closing flushes the buffered line, so a failed close also means the record may be lost.
    if (file != nullptr && std::fclose(file) != 0)
        written = false;
    if (!written)
        throw platform::Exception("Cannot write the calibration record to " + path + ": " +
                                  std::strerror(error));
}

} // namespace inspline
