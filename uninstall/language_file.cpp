/*
 * Opens the language file through Win32 and hands it to languageResources through the
 * LanguageFileSource interface, then settles the writing direction whether or not the file loaded.
 * A bare name is looked for in the utility's folder; a name holding a backslash is used as given.
 */
#include "uninstall/language_file.h"

#include "uninstall/utility_state.h"

#include <windows.h>

namespace uninstall {

namespace {

class Win32LanguageFile : public LanguageFileSource {
public:
    // Opens for reading with read and write sharing, so a file another process has open for
    // writing can still be read; on failure handle_ stays invalid, as isOpen reports.
    explicit Win32LanguageFile(const wchar_t* path)
        : handle_(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr)) {}
    ~Win32LanguageFile() override {
        if (isOpen())
            CloseHandle(handle_);
    }
    Win32LanguageFile(const Win32LanguageFile&) = delete;
    Win32LanguageFile& operator=(const Win32LanguageFile&) = delete;

    bool isOpen() const { return handle_ != INVALID_HANDLE_VALUE; }

    bool seek(std::int64_t offset) override {
        LARGE_INTEGER distance;
        distance.QuadPart = offset;
        return SetFilePointerEx(handle_, distance, nullptr, FILE_BEGIN) != 0;
    }

    int read(char* buffer, int size) override {
        DWORD count = 0;
        if (!ReadFile(handle_, buffer, DWORD(size), &count, nullptr))
            return -1;
        return int(count);
    }

private:
    HANDLE handle_;
};

void loadFrom(const std::wstring& name, const std::wstring& utilityPath) {
    std::wstring path = name;
    if (name.find(L'\\') == std::wstring::npos) {
        const std::size_t slash = utilityPath.find_last_of(L'\\');
        if (slash == std::wstring::npos)
            return;
        path = utilityPath.substr(0, slash + 1) + name;
    }
    Win32LanguageFile file(path.c_str());
    if (file.isOpen())
        languageResources.load(file);
}

} // namespace

void loadLanguageFile(const std::wstring& name, const std::wstring& utilityPath) {
    loadFrom(name, utilityPath);
    // An RTL dialog in the resource module forces right-to-left; otherwise the loaded translation
    // decides the direction.
    languageResources.settleDirection(FindResourceA(resourceModule, "RTL", RT_DIALOG) != nullptr);
}

} // namespace uninstall
