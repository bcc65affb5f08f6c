#include "uninstall/language_file.h"

#include "uninstall/utility_state.h"

#include <cstring>

#include <windows.h>

namespace uninstall {

namespace {

class Win32LanguageFile : public LanguageFileSource {
public:
    explicit Win32LanguageFile(const char* path)
        : handle_(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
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

void loadFrom(const char* name, const char* utilityPath) {
    char path[MAX_PATH];
    if (std::strchr(name, '\\')) {
        if (std::strlen(name) >= sizeof path)
            return;
        std::strcpy(path, name);
    } else {
        const char* slash = std::strrchr(utilityPath, '\\');
        if (!slash)
            return;
        const std::size_t folderLength = std::size_t(slash - utilityPath + 1);
        if (folderLength + std::strlen(name) >= sizeof path)
            return;
        std::memcpy(path, utilityPath, folderLength);
        std::strcpy(path + folderLength, name);
    }
    Win32LanguageFile file(path);
    if (file.isOpen())
        languageResources.load(file);
}

} // namespace

void loadLanguageFile(const char* name, const char* utilityPath) {
    loadFrom(name, utilityPath);
    languageResources.settleDirection(FindResourceA(resourceModule, "RTL", RT_DIALOG) != nullptr);
}

} // namespace uninstall
