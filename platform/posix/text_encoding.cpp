#include "platform/text_encoding.h"

#include <iconv.h>

namespace platform {

namespace {

// The Windows code page of a font character set, by its iconv name; the ANSI character set
// is taken as Western, the code page of the machines the tests stand in for.
const char* codePageOfCharset(int charset) {
    switch (charset) {
    case 134:
        return "CP936";
    case 222:
        return "CP874";
    case 128:
        return "CP932";
    case 129:
        return "CP949";
    case 136:
        return "CP950";
    case 238:
        return "CP1250";
    case 204:
        return "CP1251";
    case 161:
        return "CP1253";
    case 162:
        return "CP1254";
    case 177:
        return "CP1255";
    case 178:
        return "CP1256";
    case 186:
        return "CP1257";
    case 163:
        return "CP1258";
    default:
        return "CP1252";
    }
}

std::string convert(const std::string& text, const char* to, const char* from) {
    if (text.empty()) {
        return {};
    }
    const iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return std::string(text.size(), '?');
    }
    std::string result;
    std::string in = text;
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    char buffer[256];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t status = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        result.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        if (status == static_cast<std::size_t>(-1) && outLeft == sizeof buffer) {
            // Not convertible (or cut off at the end): one '?' for the byte, then go on.
            result.push_back('?');
            ++inPtr;
            --inLeft;
        }
    }
    iconv_close(cd);
    return result;
}

} // namespace

std::string utf8FromCharset(const std::string& bytes, int charset) {
    return convert(bytes, "UTF-8", codePageOfCharset(charset));
}

std::string charsetFromUtf8(const std::string& utf8, int charset) {
    return convert(utf8, codePageOfCharset(charset), "UTF-8");
}

} // namespace platform
