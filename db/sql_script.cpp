/*
 * Splits an SQL script into statements in one pass. step jumps over quoted texts and names, "--"
 * comments and dollar-quoted bodies whole, so a ';' inside them is never seen. Each word goes to
 * word, which spots "create … trigger" within a statement's first four words and then counts begin
 * and case against end. A ';' cuts only at depth zero, and finish emits the text since the last
 * cut, drops text of only blanks and comments, and resets the per-statement state.
 */
#include "db/sql_script.h"

#include "platform/ascii_case.h"

#include <cctype>
#include <cstddef>

namespace inspline {

namespace {

bool wordCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// The tag of a dollar quote opening at text[at] ("$$" or "$name$"), or npos when none opens
// there; a '$' followed by digits is a parameter, not a quote.
std::size_t dollarTagLength(const std::string& text, std::size_t at) {
    // Examples: "$1" gives npos, "$$" gives 2, "$body$" gives 6, and "$x " gives npos.
    std::size_t end = at + 1;
    if (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])) != 0) {
        return std::string::npos;
    }
    while (end < text.size() && wordCharacter(text[end])) {
        ++end;
    }
    return end < text.size() && text[end] == '$' ? end - at + 1 : std::string::npos;
}

// Splits one text while it walks it once.
class Splitter {
public:
    explicit Splitter(const std::string& text) : text_(text) {}

    std::vector<std::string> split() {
        std::size_t at = 0;
        while (at < text_.size()) {
            at = step(at);
        }
        finish(text_.size());
        return statements_;
    }

private:
    // Handles what starts at text_[at] and returns where the next thing starts.
    std::size_t step(std::size_t at) {
        const char c = text_[at];
        if (c == '\'' || c == '"') {
            // An unclosed quote runs to the end of the text. A doubled quote ('') reads as a close
            // followed by a reopen, with the same result.
            const std::size_t close = text_.find(c, at + 1);
            return close == std::string::npos ? text_.size() : close + 1;
        }
        if (c == '-' && at + 1 < text_.size() && text_[at + 1] == '-') {
            const std::size_t end = text_.find('\n', at);
            // The scan stops at the line feed rather than past it, so the line feed stays in the
            // statement.
            return end == std::string::npos ? text_.size() : end;
        }
        // A '$' right after a word character belongs to a name such as a$b, not to a quote.
        if (c == '$' && (at == 0 || !wordCharacter(text_[at - 1]))) {
            const std::size_t length = dollarTagLength(text_, at);
            if (length != std::string::npos) {
                // The same tag closes the body, so "$$ select 1; $$" is skipped whole.
                const std::size_t close = text_.find(text_.substr(at, length), at + length);
                return close == std::string::npos ? text_.size() : close + length;
            }
        }
        if (wordCharacter(c)) {
            std::size_t end = at;
            while (end < text_.size() && wordCharacter(text_[end])) {
                ++end;
            }
            // Lower-casing lets keywords match in any case.
            word(platform::asciiLower(text_.substr(at, end - at)));
            return end;
        }
        if (c == ';' && depth_ == 0) {
            finish(at);
            start_ = at + 1;
        }
        return at + 1;
    }

    // A trigger's body holds statements of its own, each ended by ';', between begin and end;
    // case ... end may stand in them.
    void word(const std::string& w) {
        // Four words reach "create or replace trigger"; later words cannot make a statement a
        // trigger.
        if (words_ < 4) {
            ++words_;
            trigger_ = trigger_ || (w == "trigger" && firstWord_ == "create");
            if (words_ == 1) {
                firstWord_ = w;
            }
        }
        if (!trigger_) {
            return;
        }
        // case is counted because its end would otherwise close the trigger's begin early.
        if (w == "begin" || w == "case") {
            ++depth_;
        } else if (w == "end" && depth_ > 0) {
            --depth_;
        }
    }

    void finish(std::size_t end) {
        const std::string statement = text_.substr(start_, end - start_);
        // The text is kept as written, without the ';'. The text after the last ';' comes through
        // split's final finish.
        if (!onlyBlanksAndComments(statement)) {
            statements_.push_back(statement);
        }
        words_ = 0;
        firstWord_.clear();
        trigger_ = false;
        depth_ = 0;
    }

    static bool onlyBlanksAndComments(const std::string& statement) {
        std::size_t at = 0;
        while (at < statement.size()) {
            if (std::isspace(static_cast<unsigned char>(statement[at])) != 0) {
                ++at;
            } else if (statement.compare(at, 2, "--") == 0) {
                // For a comment at the very end, find gives npos, which ends the loop.
                at = statement.find('\n', at);
            } else {
                return false;
            }
        }
        return true;
    }

    // The text is held by reference, so it must outlive the Splitter; sqlStatements keeps it alive
    // for the whole call.
    const std::string& text_;
    std::vector<std::string> statements_;
    std::size_t start_ = 0;
    int words_ = 0;
    std::string firstWord_;
    bool trigger_ = false;
    int depth_ = 0;
};

} // namespace

std::vector<std::string> sqlStatements(const std::string& text) {
    return Splitter(text).split();
}

} // namespace inspline
