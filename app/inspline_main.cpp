#include "core/line_forms.h"
#include "db/results_database.h"
#include "platform/application.h"
#include "platform/exception.h"
#include "platform/win32/services.h"
#include "platform/win32/text_codec.h"
#include "report/report_command.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The arguments after the program's name, UTF-8.
std::vector<std::string> programArguments() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> utf8;
    for (int i = 1; arguments != nullptr && i < count; ++i) {
        utf8.push_back(platform::win32::utf8Of(arguments[i]));
    }
    LocalFree(arguments);
    return utf8;
}

// A window program has no console of its own; started from one, it writes to that one.
void reachConsole() {
    if (GetStdHandle(STD_OUTPUT_HANDLE) == nullptr && AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::freopen("CONOUT$", "w", stdout);
        std::freopen("CONOUT$", "w", stderr);
    }
}

int reportCommand(const inspline::ReportRequest& request) {
    try {
        const std::u8string path = inspline::writeRequestedReport(request).u8string();
        inspline::closeResultsDatabase();
        std::printf("%s\n", std::string(path.begin(), path.end()).c_str());
        return 0;
    } catch (const platform::Exception& e) {
        inspline::closeResultsDatabase();
        std::fprintf(stderr, "inspline: %s\n", e.message().c_str());
        return 1;
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    platform::win32::Win32Services backend;
    platform::installServices(&backend);
    std::optional<inspline::ReportRequest> report;
    try {
        report = inspline::reportRequestOf(programArguments());
    } catch (const platform::Exception& e) {
        reachConsole();
        std::fprintf(stderr, "inspline: %s\n", e.message().c_str());
        return 2;
    }
    if (report) {
        reachConsole();
        return reportCommand(*report);
    }
    return platform::runProgram("inspline", &inspline::createLineForms);
}
