// uninstall: the setup and uninstall utility of the Kivora archiver.

#include "uninstall/done_dialog.h"
#include "uninstall/language_file.h"
#include "uninstall/load_string.h"
#include "uninstall/run_uninstall.h"
#include "uninstall/setup_dialog.h"
#include "uninstall/switches.h"
#include "uninstall/utility_state.h"
#include "uninstall/warning.h"

#include <cstring>
#include <new>

#include <ole2.h>
#include <windows.h>

#include <shellapi.h>

namespace uninstall {
namespace {

// Milliseconds slept for each wait switch, in its place among the actions.
constexpr DWORD waitSwitchPause = 2000;

// Libraries come from System32 only, never from the utility's folder or the current one, where
// anyone who may write there could plant one; before anything else is loaded.
// Both are looked up, as older Windows lacks them.
void restrictLibrarySearch() {
    // kernel32 is always loaded in a process, so its handle needs no load of its own.
    const HMODULE kernel = GetModuleHandleA("kernel32.dll");
    using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
    const auto setDefaultDirectories = reinterpret_cast<SetDefaultDllDirectoriesFunction>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
    if (setDefaultDirectories)
        setDefaultDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    using SetDllDirectoryFunction = BOOL(WINAPI*)(LPCSTR);
    const auto setDllDirectory = reinterpret_cast<SetDllDirectoryFunction>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "SetDllDirectoryA")));
    if (setDllDirectory)
        setDllDirectory("");
}

HMODULE loadSystemLibrary(const char* name) {
    char path[MAX_PATH];
    const UINT length = GetSystemDirectoryA(path, MAX_PATH);
    // The path must have room for the backslash, the name and the NUL, or nothing is loaded.
    if (length == 0 || length + 1 + std::strlen(name) >= MAX_PATH)
        return nullptr;
    std::strcat(path, "\\");
    std::strcat(path, name);
    return LoadLibraryA(path);
}

void startUp(HINSTANCE instance) {
    extResource.load(instance, utilityPath());
    loadLanguageFile(L"uninstall.lng", utilityPath());
}

HMODULE loadOptionalLibraries() {
    // A failure only warns; the utility goes on without OLE.
    if (FAILED(OleInitialize(nullptr)))
        MessageBoxA(nullptr, "OLE could not be initialised.", loadString(5101), MB_ICONWARNING);
    // Without it the setup dialog's text panel stays empty, which is all it costs.
    return loadSystemLibrary("riched32.dll");
}

void runSetup() {
    if (!showSetupDialog())
        return;
    showDoneDialog(nullptr);
    // Opens the new program group's folder after the done dialog, unless the run is silent or no
    // group was made.
    if (!programGroupPath.empty() && !silentMode)
        ShellExecuteW(nullptr, L"open", programGroupPath.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

int runModes(const char* commandLineText) {
    const CommandLine commandLine = scanSwitches(commandLineText);
    silentMode = commandLine.silentMode;
    // Switch actions run in command-line order, all of them before the mode is chosen.
    for (SwitchAction action : commandLine.actions) {
        if (action == SwitchAction::wait)
            Sleep(waitSwitchPause);
        else
            showWarning();
    }
    switch (modeOf(commandLine)) {
    case Mode::setup:
        runSetup();
        break;
    case Mode::uninstall:
        runUninstall();
        break;
    case Mode::none:
        break;
    }
    // Every mode ends with exit code 0.
    return 0;
}

// Frees in the reverse order of WinMain's set-up steps.
void shutDown(HMODULE richEdit) {
    if (richEdit)
        FreeLibrary(richEdit);
    OleUninitialize();
    releaseProgramResources();
}

} // namespace
} // namespace uninstall

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    // Runs first, before any other library is loaded; only out-of-memory is caught, shown and
    // turned into exit code 1.
    uninstall::restrictLibrarySearch();
    try {
        uninstall::startUp(instance);
        const HMODULE richEdit = uninstall::loadOptionalLibraries();
        uninstall::createProgramResources();
        const int exitCode = uninstall::runModes(commandLine);
        uninstall::shutDown(richEdit);
        return exitCode;
    } catch (const std::bad_alloc&) {
        MessageBoxA(nullptr, "Out of memory.", "Kivora archiver", MB_ICONERROR);
        return 1;
    }
}
