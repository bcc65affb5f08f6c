/*
 * Converts and normalises text for the driver: UTF-8 conversion both ways, escaping onto one line,
 * ordinal case-insensitive comparison, removal of mnemonic markers and parsing of small numbers.
 */
#include "tools/uidriver/text.h"

#include <windows.h>

namespace uidriver {

std::string toUtf8(std::wstring_view text) {
    // Empty input returns early because the conversion calls fail on zero length. Otherwise the
    // first call measures the output and the second fills it.
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return "<text not convertible to UTF-8>";
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
    return out;
}

std::wstring fromUtf8(std::string_view text) {
    if (text.empty())
        return {};
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (size <= 0)
        return L"<text not valid UTF-8>";
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
    return out;
}

std::wstring oneLine(std::wstring_view text) {
    std::wstring out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        // A "\r\n" pair becomes one "\n" escape, so "a\r\nb\tc" yields a\nb\tc with literal
        // backslashes.
        if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')
            continue;
        if (c == L'\r' || c == L'\n')
            out += L"\\n";
        else if (c == L'\t')
            out += L"\\t";
        else
            out += c;
    }
    return out;
}

bool equalNoCase(std::wstring_view a, std::wstring_view b) {
    // Ordinal comparison with case ignored, independent of the user's locale.
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

std::wstring withoutMnemonic(std::wstring_view caption) {
    std::wstring out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        // Each "&" is dropped and the next character kept: "&File" gives "File", "a&&b" gives
        // "a&b", and a final "&" stays.
        if (caption[i] == L'&' && i + 1 < caption.size())
            ++i;
        out += caption[i];
    }
    return out;
}

long long parseNumber(std::wstring_view text) {
    // Allowing at most nine digits keeps values under one billion. Empty, longer or non-digit
    // text, signs included, gives -1.
    if (text.empty() || text.size() > 9)
        return -1;
    long long value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9')
            return -1;
        value = value * 10 + (c - L'0');
    }
    return value;
}

} // namespace uidriver
