/*
 * Turns the program's arguments into a report and writes it. reportRequestOf recognises the switch
 * and checks the plate and the optional time. writeRequestedReport reads the registry and control
 * settings first, because everything after it reads controlSettings. It then converts the plate to
 * the input code page, looks up the test's rows and hands them to writeReportFile.
 */
#include "report/report_command.h"

#include "platform/ascii_case.h"

#include "config/control_settings.h"
#include "config/registry_settings.h"
#include "platform/exception.h"
#include "platform/services.h"
#include "platform/text_encoding.h"
#include "report/report_file.h"

namespace inspline {

namespace {

constexpr const char* usage = "usage: inspline /report PLATE [\"yyyy-mm-dd hh:nn:ss\"]";

// The argument is compared in lower case, so "/REPORT" and "-Report" both count as the switch.
bool isReportSwitch(const std::string& argument) {
    const std::string lower = platform::asciiLower(argument);
    return lower == "/report" || lower == "-report";
}

} // namespace

std::optional<ReportRequest> reportRequestOf(const std::vector<std::string>& arguments) {
    if (arguments.empty() || !isReportSwitch(arguments[0])) {
        return std::nullopt;
    }
    // The switch must have exactly one plate and at most one time, so two or three arguments in
    // all. An empty plate counts as none.
    if (arguments.size() < 2 || arguments.size() > 3 || arguments[1].empty()) {
        throw platform::Exception(usage);
    }
    ReportRequest request{arguments[1], std::nullopt};
    if (arguments.size() == 3) {
        request.time = platform::parseDateTime(arguments[2]);
        if (!request.time) {
            throw platform::Exception("\"" + arguments[2] + "\" is no date and time\n" + usage);
        }
    }
    return request;
}

std::filesystem::path writeRequestedReport(const ReportRequest& request) {
    readRegistrySettings();
    readControlSettings(*platform::services().openSettingsFile(controlSettingsPath()));
    // The rows are found by the plate as the booking window would have taken it.
    const std::string plate =
        platform::charsetFromUtf8(request.plate, controlSettings.charsets.input);
    // With a time, only the test that started in that second is taken; without one, the plate's
    // workdata row.
    const std::optional<ReportInputs> inputs =
        request.time ? testInputs(plate, *request.time) : latestTestInputs(plate);
    if (!inputs) {
        throw platform::Exception(
            "no stored test of " + request.plate +
            (request.time ? " at " + platform::dateTimeText(*request.time) : std::string()));
    }
    return writeReportFile(*inputs);
}

} // namespace inspline
