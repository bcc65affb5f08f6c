/*
 * Runs the driver as a line-based server over standard input and output. LineReader turns raw
 * input bytes into lines, splitTabs cuts each line into words, and runCommand receives the words.
 * Dot doubling stays on for command output and is switched off only while the ".exit" line is
 * printed, so the terminator itself is not doubled.
 */
#include "tools/uidriver/serve.h"

#include "tools/uidriver/commands.h"
#include "tools/uidriver/errors.h"
#include "tools/uidriver/output.h"
#include "tools/uidriver/text.h"

#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <windows.h>

namespace uidriver {
namespace {

class LineReader {
public:
    // The next line without its line end; nullopt at the end of the input.
    std::optional<std::string> next() {
        for (;;) {
            const std::size_t end = buffer_.find('\n');
            if (end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                return line;
            }
            if (ended_) {
                if (buffer_.empty())
                    return std::nullopt;
                // Input that ends without a newline still yields its last partial line once. The
                // buffer is emptied, so the next call returns nullopt.
                return std::exchange(buffer_, {});
            }
            fill();
        }
    }

private:
    void fill() {
        char chunk[4096];
        DWORD read = 0;
        if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), chunk, sizeof chunk, &read, nullptr)) {
            const DWORD error = GetLastError();
            // A closed pipe or end of file counts as the end of input, which is signalled by read
            // staying 0.
            if (error != ERROR_BROKEN_PIPE && error != ERROR_HANDLE_EOF)
                throw Failure(L"cannot read standard input (error " + std::to_wstring(error) +
                              L")");
        }
        if (read == 0)
            ended_ = true;
        buffer_.append(chunk, read);
    }

    std::string buffer_;
    bool ended_ = false;
};

std::vector<std::wstring> splitTabs(const std::wstring& line) {
    std::vector<std::wstring> words;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find(L'\t', start);
        // When no tab is left, tab - start is huge and substr takes the rest, so "a\tb\t" gives
        // "a", "b" and "".
        words.push_back(line.substr(start, tab - start));
        if (tab == std::wstring::npos)
            return words;
        start = tab + 1;
    }
}

} // namespace

int serve(const Target& target) {
    doubleLeadingDots(true);
    LineReader input;
    while (const std::optional<std::string> line = input.next()) {
        if (line->empty())
            continue;
        int status = 0;
        std::wstring error;
        try {
            status = runCommand(target, splitTabs(fromUtf8(*line)));
        } catch (const UsageError& e) {
            status = 2;
            error = fromUtf8(e.what());
        } catch (const std::exception& e) {
            status = 1;
            error = fromUtf8(e.what());
        }
        doubleLeadingDots(false);
        printLine(L".exit " + std::to_wstring(status) +
                  (error.empty() ? L"" : L" " + oneLine(error)));
        doubleLeadingDots(true);
    }
    return 0;
}

} // namespace uidriver
