/*
 * Converts between the byte strings the program keeps, each in the code page its font charset maps
 * to, and the UTF-16 that Windows calls take, as well as to and from UTF-8. codePageOfCharset maps
 * a charset to a Windows code page. widen and narrow use that page for window text, while
 * utf8FromCharset and charsetFromUtf8 pass through UTF-16 by way of wideOf and bytesOf. Each
 * conversion first asks the system for the output length, then converts into a buffer of exactly
 * that size.
 */
#include "platform/win32/text_codec.h"

#include "platform/text_encoding.h"

#include <windows.h>

namespace platform::win32 {

// Any charset not listed here, the ANSI and default ones included, uses CP_ACP, the system's
// current ANSI code page.
unsigned codePageOfCharset(int charset) {
    switch (charset) {
    case GB2312_CHARSET:
        return 936;
    case THAI_CHARSET:
        return 874;
    case SHIFTJIS_CHARSET:
        return 932;
    case HANGEUL_CHARSET:
        return 949;
    case CHINESEBIG5_CHARSET:
        return 950;
    case EASTEUROPE_CHARSET:
        return 1250;
    case RUSSIAN_CHARSET:
        return 1251;
    case GREEK_CHARSET:
        return 1253;
    case TURKISH_CHARSET:
        return 1254;
    case HEBREW_CHARSET:
        return 1255;
    case ARABIC_CHARSET:
        return 1256;
    case BALTIC_CHARSET:
        return 1257;
    case VIETNAMESE_CHARSET:
        return 1258;
    default:
        return CP_ACP;
    }
}

std::wstring widen(const std::string& bytes, int charset) {
    // Empty input returns before the system call, so a length of 0 or less from that call always
    // means the conversion failed.
    if (bytes.empty()) {
        return {};
    }
    const UINT cp = codePageOfCharset(charset);
    const int n =
        MultiByteToWideChar(cp, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    if (n <= 0) {
        // A code page the system lacks: show the bytes as Latin-1 rather than nothing.
        return std::wstring(bytes.begin(), bytes.end());
    }
    std::wstring text(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(cp, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), n);
    return text;
}

// Unlike widen, a failed conversion here gives an empty string and not a byte-for-byte copy.
std::string narrow(const std::wstring& text, int charset) {
    if (text.empty()) {
        return {};
    }
    const UINT cp = codePageOfCharset(charset);
    const int n = WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                      nullptr, nullptr);
    if (n <= 0) {
        return {};
    }
    std::string bytes(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n, nullptr,
                        nullptr);
    return bytes;
}

} // namespace platform::win32

namespace platform {

namespace {

std::wstring wideOf(const std::string& bytes, UINT codePage) {
    const int n =
        MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    if (n <= 0) {
        return std::wstring(bytes.size(), L'?');
    }
    std::wstring text(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), n);
    return text;
}

// On failure, each UTF-16 unit becomes one '?' byte, so the length of the text stays visible.
std::string bytesOf(const std::wstring& text, UINT codePage) {
    const int n = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()),
                                      nullptr, 0, nullptr, nullptr);
    if (n <= 0) {
        return std::string(text.size(), '?');
    }
    std::string bytes(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n,
                        nullptr, nullptr);
    return bytes;
}

} // namespace

std::string win32::utf8Of(const std::wstring& text) {
    return text.empty() ? std::string() : bytesOf(text, CP_UTF8);
}

// The bytes are decoded in the charset's code page and then encoded as UTF-8; for GB2312_CHARSET
// that code page is 936.
std::string utf8FromCharset(const std::string& bytes, int charset) {
    if (bytes.empty()) {
        return {};
    }
    return bytesOf(wideOf(bytes, win32::codePageOfCharset(charset)), CP_UTF8);
}

// The reverse path: UTF-8 is decoded to UTF-16, then encoded in the charset's code page.
std::string charsetFromUtf8(const std::string& utf8, int charset) {
    if (utf8.empty()) {
        return {};
    }
    return bytesOf(wideOf(utf8, CP_UTF8), win32::codePageOfCharset(charset));
}

} // namespace platform
