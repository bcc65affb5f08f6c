/*
 * Derives the utility's folder once from its path and builds paths of ASCII names inside that
 * folder.
 */
#include "uninstall/install_folder.h"

#include "uninstall/utility_state.h"

namespace uninstall {

const std::wstring& utilityFolder() {
    static const std::wstring folder = [] {
        const std::wstring& utility = utilityPath();
        const std::size_t slash = utility.find_last_of(L'\\');
        if (slash == std::wstring::npos)
            return std::wstring();
        // Keeps a drive root's backslash: for C:\x.exe the slash is at 2, giving C:\, while
        // C:\Kivora\x.exe gives C:\Kivora.
        const bool root = slash == 2 && utility[1] == L':';
        return utility.substr(0, root ? slash + 1 : slash);
    }();
    return folder;
}

std::wstring inUtilityFolder(const char* name) {
    const std::wstring& folder = utilityFolder();
    if (folder.empty())
        return L"";
    std::wstring path = folder.back() == L'\\' ? folder : folder + L'\\';
    // Widens each byte as it stands, which gives the right letter for ASCII names.
    for (const char* c = name; *c; ++c)
        path += wchar_t(static_cast<unsigned char>(*c));
    return path;
}

} // namespace uninstall
