/*
 * Dispatches the program's command line: the Win32 service backend is installed first, the
 * arguments become a ProgramCommand, and each console command attaches to the console it was
 * started from, does its work and returns an exit code. Only runLine starts the windowed line
 * program through runProgram with the line forms. Exit code 2 means the arguments could not be
 * understood, 1 a command that failed, and 0 success; verify returns whatever verifySeals reports.
 */
#include "core/line_forms.h"
#include "core/program_command.h"
#include "db/results_database.h"
#include "platform/application.h"
#include "platform/exception.h"
#include "platform/win32/services.h"
#include "platform/win32/text_codec.h"

#include "inspline_version.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The arguments after the program's name, UTF-8.
std::vector<std::string> programArguments() {
    int count = 0;
    // Entry 0 is the program's own path, so conversion starts at 1; a failed split gives a null
    // array and an empty result.
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> utf8;
    for (int i = 1; arguments != nullptr && i < count; ++i) {
        utf8.push_back(platform::win32::utf8Of(arguments[i]));
    }
    // The array CommandLineToArgvW returns is one block released with LocalFree, after every
    // string has been converted.
    LocalFree(arguments);
    return utf8;
}

// A window program has no console of its own; started from one, it writes to that one.
void reachConsole() {
    // A null output handle means the process has no console; attaching fails when the parent has
    // none either, and output then goes nowhere.
    if (GetStdHandle(STD_OUTPUT_HANDLE) == nullptr && AttachConsole(ATTACH_PARENT_PROCESS)) {
        // The C streams are reopened on the attached console so printf and fprintf reach it.
        std::freopen("CONOUT$", "w", stdout);
        std::freopen("CONOUT$", "w", stderr);
    }
}

int reportCommand(const inspline::ReportRequest& request) {
    try {
        // The u8string's bytes are copied unchanged into a std::string, so the printed path is
        // UTF-8.
        const std::u8string path = inspline::writeRequestedReport(request).u8string();
        // The database is closed on both the success and the failure path before anything is
        // printed.
        inspline::closeResultsDatabase();
        std::printf("%s\n", std::string(path.begin(), path.end()).c_str());
        return 0;
    } catch (const platform::Exception& e) {
        inspline::closeResultsDatabase();
        std::fprintf(stderr, "inspline: %s\n", e.message().c_str());
        return 1;
    }
}

// The folder of the program's own files: the table definitions lie in its schema folder.
std::filesystem::path programFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A result equal to the buffer size means the name was cut off; a 300-character path
        // returns 260, the buffer grows to 520 and the second call fits.
        if (length < path.size()) {
            path.resize(length);
            return std::filesystem::path(path).parent_path();
        }
        path.resize(path.size() * 2);
    }
}

int setupDatabaseCommand() {
    try {
        // Each line setUpResultsDatabase returns is echoed to the console.
        for (const std::string& line : inspline::setUpResultsDatabase(programFolder() / "schema")) {
            std::printf("%s\n", line.c_str());
        }
        return 0;
    } catch (const platform::Exception& e) {
        std::fprintf(stderr, "inspline: %s\n", e.message().c_str());
        return 1;
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // The backend lives on WinMain's stack, so it stays installed for the whole run, including
    // runProgram.
    platform::win32::Win32Services backend;
    platform::installServices(&backend);
    inspline::ProgramCommand command;
    try {
        command = inspline::programCommandOf(programArguments());
    } catch (const platform::Exception& e) {
        reachConsole();
        std::fprintf(stderr, "inspline: %s\n", e.message().c_str());
        // Argument errors exit with 2, distinct from the 1 of a command that ran and failed.
        return 2;
    }
    switch (command.kind) {
    case inspline::ProgramCommand::Kind::runLine:
        // Only the line program leaves the switch; every other command returns from inside it.
        break;
    case inspline::ProgramCommand::Kind::report:
        reachConsole();
        return reportCommand(*command.report);
    case inspline::ProgramCommand::Kind::version:
        reachConsole();
        std::printf("inspline %s\n", INSPLINE_VERSION);
        return 0;
    case inspline::ProgramCommand::Kind::setupDatabase:
        reachConsole();
        return setupDatabaseCommand();
    case inspline::ProgramCommand::Kind::verify:
        reachConsole();
        return static_cast<int>(inspline::verifySeals(*command.verify, std::cout, std::cerr));
    }
    // The windowed program; its forms are created through createLineForms.
    return platform::runProgram("inspline", &inspline::createLineForms);
}
