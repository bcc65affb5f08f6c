/*
 * Writes a test's report to disk. reportFolder joins the settings folder with the configured
 * report folder. writeReportFile creates that folder, builds the file name from the row's plate
 * and start time, and renders the HTML. It writes the HTML under a ".partial" name and then
 * renames it into place. Each failure throws platform::Exception with the path in front of the
 * reason.
 */
#include "report/report_file.h"

#include "config/control_settings.h"
#include "platform/exception.h"
#include "report/inspection_report.h"
#include "report/report_file_name.h"

#include <fstream>
#include <string>
#include <system_error>

namespace inspline {

namespace {

std::filesystem::path utf8Path(const std::string& utf8) {
    // The bytes are taken as UTF-8 through u8string rather than in the system's narrow code page.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

[[noreturn]] void fail(const std::filesystem::path& path, const std::string& reason) {
    const std::u8string name = path.u8string();
    throw platform::Exception(std::string(name.begin(), name.end()) + ": " + reason);
}

} // namespace

std::filesystem::path reportFolder() {
    // An absolute folder replaces the settings folder.
    return std::filesystem::path(settingsDir()) / controlSettings.report.folder;
}

std::filesystem::path writeReportFile(const ReportInputs& inputs) {
    const std::filesystem::path folder = reportFolder();
    std::error_code error;
    // A folder that already exists is no error.
    std::filesystem::create_directories(folder, error);
    if (error) {
        fail(folder, error.message());
    }
    const std::filesystem::path path =
        folder / utf8Path(reportFileName(valueOf(inputs.test, "RegisterNumber"),
                                         testDateTimeOf(inputs.test)));
    // A reader never meets half a report: it is written beside and then takes the name.
    std::filesystem::path partial = path;
    partial += ".partial";
    // The HTML is rendered before the file is opened, so an exception while rendering leaves no
    // partial file behind.
    const std::string html = inspectionReportHtml(inputs);
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(html.data(), static_cast<std::streamsize>(html.size()));
        out.close();
        // The stream is checked after close, so a failed final flush also counts as a failed
        // write.
        if (!out) {
            std::filesystem::remove(partial, error);
            fail(partial, "cannot be written");
        }
    }
    std::filesystem::rename(partial, path, error);
    if (error) {
        // Where renaming does not replace a file, the old report makes room.
        std::filesystem::remove(path, error);
        std::filesystem::rename(partial, path, error);
    }
    if (error) {
        // The reason is saved first because the remove below overwrites error.
        const std::string reason = error.message();
        std::filesystem::remove(partial, error);
        fail(path, reason);
    }
    return path;
}

} // namespace inspline
