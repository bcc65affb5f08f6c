#include "uninstall/clean_up.h"

#include "uninstall/batch_file.h"
#include "uninstall/win32/uninstall_files.h"
#include "uninstall/windows_version.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <windows.h>

#include <sddl.h>

namespace uninstall {

namespace {

// How long the interpreter may take to reach the batch file's first line.
constexpr DWORD batchStartTimeout = 30000;
constexpr DWORD batchStartPoll = 50;

// False when a character has no exact counterpart in the OEM code page: a best fit ("a" for
// "ã") would name another file.
bool toOem(const std::wstring& wide, std::string& oem) {
    if (wide.empty())
        return false;
    const int length = WideCharToMultiByte(CP_OEMCP, 0, wide.data(), int(wide.size()), nullptr, 0,
                                           nullptr, nullptr);
    oem.assign(std::size_t(length), '\0');
    WideCharToMultiByte(CP_OEMCP, 0, wide.data(), int(wide.size()), oem.data(), length, nullptr,
                        nullptr);
    const int back = MultiByteToWideChar(CP_OEMCP, 0, oem.data(), int(oem.size()), nullptr, 0);
    std::wstring readBack(std::size_t(back), L'\0');
    MultiByteToWideChar(CP_OEMCP, 0, oem.data(), int(oem.size()), readBack.data(), back);
    return readBack == wide;
}

// A name nobody can guess, so that nobody can have put a file or a link in its place.
bool randomName(char (&name)[40]) {
    // RtlGenRandom, exported by this name only.
    using GenRandomFunction = BOOLEAN(WINAPI*)(PVOID, ULONG);
    const auto genRandom = reinterpret_cast<GenRandomFunction>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("advapi32.dll"), "SystemFunction036")));
    unsigned char bytes[8];
    if (!genRandom || !genRandom(bytes, sizeof bytes))
        return false;
    int length = std::snprintf(name, sizeof name, "%s", batchFilePrefix);
    for (unsigned char byte : bytes)
        length += std::snprintf(name + length, sizeof name - std::size_t(length), "%02x", byte);
    return true;
}

// Full access for the user the utility runs as, for nobody else, and nothing inherited.
class PrivateAccess {
public:
    PrivateAccess() {
        if (!windowsNt())
            return;
        HANDLE token = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
            return;
        DWORD size = 0;
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        std::unique_ptr<BYTE[]> user(new BYTE[size ? size : 1]);
        char* sid = nullptr;
        if (size && GetTokenInformation(token, TokenUser, user.get(), size, &size) &&
            ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(user.get())->User.Sid, &sid)) {
            const std::string text = std::string("D:P(A;OICI;FA;;;") + sid + ")";
            LocalFree(sid);
            ConvertStringSecurityDescriptorToSecurityDescriptorA(text.c_str(), SDDL_REVISION_1,
                                                                 &descriptor_, nullptr);
        }
        CloseHandle(token);
        attributes_.lpSecurityDescriptor = descriptor_;
    }
    ~PrivateAccess() {
        if (descriptor_)
            LocalFree(descriptor_);
    }
    PrivateAccess(const PrivateAccess&) = delete;
    PrivateAccess& operator=(const PrivateAccess&) = delete;

    // Null where Windows knows no access rights; false when they could not be made.
    bool ready() const { return !windowsNt() || descriptor_; }
    SECURITY_ATTRIBUTES* attributes() { return windowsNt() ? &attributes_ : nullptr; }

private:
    PSECURITY_DESCRIPTOR descriptor_ = nullptr;
    SECURITY_ATTRIBUTES attributes_{sizeof attributes_, nullptr, FALSE};
};

bool writeNewFile(const std::wstring& path, const std::string& text, PrivateAccess& access) {
    // Never through a link: the name must be new.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, access.attributes(), CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool complete = WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr) &&
                          written == text.size();
    return CloseHandle(file) && complete;
}

bool systemInterpreter(wchar_t (&interpreter)[MAX_PATH]) {
    if (!windowsNt()) {
        const DWORD length = GetEnvironmentVariableW(L"COMSPEC", interpreter, MAX_PATH);
        return length > 0 && length < MAX_PATH;
    }
    const UINT length = GetSystemDirectoryW(interpreter, MAX_PATH);
    if (length == 0 || length + sizeof "\\cmd.exe" > MAX_PATH)
        return false;
    lstrcatW(interpreter, L"\\cmd.exe");
    return true;
}

// Starts the batch file by its name alone, with the temp folder as the interpreter's current
// folder: no path of the machine's reaches its command line, where neither quotes nor doubled
// '%' would keep every name as it is. "/d" leaves out the AutoRun commands (a "chcp" there
// would change the code page the file is read in), "/v:off" delayed expansion ('!' in a path),
// and "/s" takes the quotes around the command as they stand.
bool startBatchFile(const std::wstring& tempFolder, const std::string& batchName,
                    PROCESS_INFORMATION& process) {
    wchar_t interpreter[MAX_PATH];
    if (!systemInterpreter(interpreter))
        return false;
    const std::wstring batch = wideFromUtf8(batchName);
    std::wstring commandLine = windowsNt() ? L"\"" + std::wstring(interpreter) +
                                                 L"\" /d /v:off /s /c \"\"" + batch + L"\"\""
                                           : std::wstring(interpreter) + L" /c " + batch;

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    DWORD flags = 0;
    HANDLE nul = INVALID_HANDLE_VALUE;
    if (windowsNt()) {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_HIDE;
    } else {
        SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
        nul = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                          OPEN_EXISTING, 0, nullptr);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = startup.hStdOutput = startup.hStdError = nul;
        flags = DETACHED_PROCESS;
    }
    const bool started =
        CreateProcessW(interpreter, commandLine.data(), nullptr, nullptr, !windowsNt(), flags,
                       nullptr, tempFolder.c_str(), &startup, &process);
    if (nul != INVALID_HANDLE_VALUE)
        CloseHandle(nul);
    if (started)
        CloseHandle(process.hThread);
    return started;
}

// The batch file shows that it runs by deleting its marker; an interpreter that ends first,
// or never gets there, ran something else.
bool batchReached(const std::wstring& marker, HANDLE interpreter) {
    for (DWORD waited = 0; waited < batchStartTimeout; waited += batchStartPoll) {
        if (GetFileAttributesW(marker.c_str()) == INVALID_FILE_ATTRIBUTES)
            return true;
        if (WaitForSingleObject(interpreter, batchStartPoll) == WAIT_OBJECT_0)
            return GetFileAttributesW(marker.c_str()) == INVALID_FILE_ATTRIBUTES;
    }
    return false;
}

} // namespace

bool interpreterPath(const std::string& path, std::string& text) {
    const std::wstring wide = wideFromUtf8(path);
    if (toOem(wide, text))
        return true;
    std::vector<wchar_t> shortPath(32768);
    const DWORD length = GetShortPathNameW(wide.c_str(), shortPath.data(), DWORD(shortPath.size()));
    return length > 0 && length < shortPath.size() &&
           toOem(std::wstring(shortPath.data(), length), text);
}

bool startCleanUp(const std::string& utility, const std::string& folder) {
    wchar_t tempFolder[MAX_PATH + 1];
    const DWORD tempLength = GetTempPathW(MAX_PATH + 1, tempFolder);
    char name[40];
    PrivateAccess access;
    if (tempLength == 0 || tempLength > MAX_PATH || !randomName(name) || !access.ready())
        return false;
    const std::string batchName = std::string(name) + batchFileExtension;
    const std::wstring batch = tempFolder + wideFromUtf8(batchName);
    const std::wstring marker = tempFolder + wideFromUtf8(std::string(name) + batchMarkerExtension);
    std::string utilityText;
    std::string folderText;
    std::string tempText;
    if (!interpreterPath(utility, utilityText) || !interpreterPath(folder, folderText) ||
        !interpreterPath(utf8FromWide(tempFolder), tempText) || !writeNewFile(marker, "", access))
        return false;
    PROCESS_INFORMATION process{};
    const bool started =
        writeNewFile(batch,
                     batchFileText(utilityText.c_str(), folderText.c_str(),
                                   (tempText + batchName).c_str(),
                                   (tempText + name + batchMarkerExtension).c_str(), windowsNt()),
                     access) &&
        startBatchFile(tempFolder, batchName, process);
    if (started && batchReached(marker, process.hProcess)) {
        CloseHandle(process.hProcess);
        return true;
    }
    // Whatever the interpreter runs now, it is not the clean-up the user will be told about.
    if (started) {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, batchStartPoll * 20);
        CloseHandle(process.hProcess);
    }
    DeleteFileW(marker.c_str());
    DeleteFileW(batch.c_str());
    return false;
}

} // namespace uninstall
