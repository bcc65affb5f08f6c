#include "uninstall/clean_up.h"

#include "uninstall/batch_file.h"
#include "uninstall/utility_state.h"
#include "uninstall/windows_version.h"

#include <cstdio>
#include <cstring>

#include <windows.h>

namespace uninstall {

namespace {

std::wstring wideText(UINT codePage, const std::string& text) {
    const int length = MultiByteToWideChar(codePage, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(std::size_t(length), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), int(text.size()), wide.data(), length);
    return wide;
}

// False when a character has no exact counterpart in the OEM code page: a best fit ("a" for
// "ã") would name another file.
bool toOem(const std::string& ansi, std::string& oem) {
    const std::wstring wide = wideText(CP_ACP, ansi);
    if (wide.empty())
        return false;
    const int length = WideCharToMultiByte(CP_OEMCP, 0, wide.data(), int(wide.size()), nullptr, 0,
                                           nullptr, nullptr);
    oem.assign(std::size_t(length), '\0');
    WideCharToMultiByte(CP_OEMCP, 0, wide.data(), int(wide.size()), oem.data(), length, nullptr,
                        nullptr);
    return wideText(CP_OEMCP, oem) == wide;
}

bool writeBatchFile(const char* batchPath, const std::string& text) {
    const HANDLE file = CreateFileA(batchPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool complete = WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr) &&
                          written == text.size();
    return CloseHandle(file) && complete;
}

// Runs the batch file from the folder above the utility's, so that its own folder is free to
// be removed.
bool startBatchFile(const char* batchPath, const char* folder) {
    char interpreter[MAX_PATH];
    const DWORD length = GetEnvironmentVariableA("COMSPEC", interpreter, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return false;
    char commandLine[2 * MAX_PATH + 16];
    std::snprintf(commandLine, sizeof commandLine, "%s /c \"%s\"", interpreter, batchPath);
    char parent[MAX_PATH];
    std::strcpy(parent, folder);
    if (char* slash = std::strrchr(parent, '\\'))
        slash[slash == parent + 2 ? 1 : 0] = 0;

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    DWORD flags = 0;
    HANDLE nul = INVALID_HANDLE_VALUE;
    if (windowsNt()) {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_HIDE;
    } else {
        SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
        nul = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                          OPEN_EXISTING, 0, nullptr);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = startup.hStdOutput = startup.hStdError = nul;
        flags = DETACHED_PROCESS;
    }
    PROCESS_INFORMATION process{};
    const bool started = CreateProcessA(nullptr, commandLine, nullptr, nullptr, TRUE, flags,
                                        nullptr, parent, &startup, &process);
    if (nul != INVALID_HANDLE_VALUE)
        CloseHandle(nul);
    if (started) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    return started;
}

} // namespace

bool interpreterPath(const char* path, std::string& text) {
    if (toOem(path, text))
        return true;
    char shortPath[MAX_PATH];
    const DWORD length = GetShortPathNameA(path, shortPath, MAX_PATH);
    return length > 0 && length < MAX_PATH && toOem(shortPath, text);
}

bool startCleanUp(const char* folder) {
    char tempFolder[MAX_PATH];
    const DWORD tempLength = GetTempPathA(MAX_PATH, tempFolder);
    if (tempLength == 0 || tempLength + sizeof batchFileName > MAX_PATH)
        return false;
    char batchPath[MAX_PATH];
    std::snprintf(batchPath, sizeof batchPath, "%s%s", tempFolder, batchFileName);
    // The batch file does not exist yet, so it is named through its folder.
    std::string utilityText;
    std::string folderText;
    std::string batchText;
    if (!interpreterPath(utilityPath(), utilityText) || !interpreterPath(folder, folderText) ||
        !interpreterPath(tempFolder, batchText))
        return false;
    batchText += batchFileName;
    const std::string text =
        batchFileText(utilityText.c_str(), folderText.c_str(), batchText.c_str(), windowsNt());
    return writeBatchFile(batchPath, text) && startBatchFile(batchPath, folder);
}

} // namespace uninstall
