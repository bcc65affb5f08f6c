/*
 * Applies to a row the assignments of a text of SQL update statements. The text is first cut into
 * tokens, and a Reader then walks them with a cursor that moves only when a token matches. Each
 * statement's assignments change a working copy of the row only when its table, key condition and
 * every other condition match. The copy replaces the row only once every statement has been read.
 */
#include "db/row_updates.h"

#include <cctype>
#include <optional>
#include <utility>
#include <vector>

namespace inspline {

namespace {

// Unquoted identifiers and keywords are words, lowered to lowercase; double-quoted tokens are
// names, single-quoted ones are text; any other single character that is not a number's start is a
// mark.
enum class Kind { word, name, text, number, mark };

struct Token {
    Kind kind;
    std::string value;
};

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// A quoted token from text[i], which is the opening quote; nullopt when it is not closed. A
// doubled quote stands for one.
std::optional<std::string> quoted(const std::string& text, std::size_t& i) {
    // On success, i is left just past the closing quote. For example, 'it''s' yields it's.
    const char quote = text[i++];
    std::string value;
    while (i < text.size()) {
        if (text[i] != quote) {
            value += text[i++];
        } else if (i + 1 < text.size() && text[i + 1] == quote) {
            value += quote;
            i += 2;
        } else {
            ++i;
            return value;
        }
    }
    return std::nullopt;
}

// Fails only on an unclosed quote; every other character becomes some token. Because words are
// lowered, a table name read after "update" is lowercase.
std::optional<std::vector<Token>> tokens(const std::string& text) {
    std::vector<Token> result;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '"' || c == '\'') {
            std::optional<std::string> value = quoted(text, i);
            if (!value) {
                return std::nullopt;
            }
            result.push_back({c == '"' ? Kind::name : Kind::text, std::move(*value)});
        } else if (isDigit(c) || ((c == '-' || c == '.') && i + 1 < text.size() &&
                                  (isDigit(text[i + 1]) || text[i + 1] == '.'))) {
            std::string value(1, c);
            for (++i; i < text.size() && (isDigit(text[i]) || text[i] == '.'); ++i) {
                value += text[i];
            }
            result.push_back({Kind::number, value});
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            std::string value;
            for (; i < text.size() &&
                   (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_');
                 ++i) {
                value += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
            }
            result.push_back({Kind::word, value});
        } else {
            // Punctuation such as '=', ',' and ';' arrives here, one character a token.
            result.push_back({Kind::mark, std::string(1, c)});
            ++i;
        }
    }
    return result;
}

// The take methods advance only on a match, so a failed try leaves the cursor where it was for the
// next alternative.
class Reader {
public:
    explicit Reader(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

    bool done() const { return at_ == tokens_.size(); }
    bool take(Kind kind, const std::string& value) {
        if (!done() && tokens_[at_].kind == kind && tokens_[at_].value == value) {
            ++at_;
            return true;
        }
        return false;
    }
    std::optional<std::string> take(Kind kind) {
        if (done() || tokens_[at_].kind != kind) {
            return std::nullopt;
        }
        return tokens_[at_++].value;
    }
    // Only a number or a text literal is a value; a name or a bare word is not.
    std::optional<std::string> value() {
        if (std::optional<std::string> number = take(Kind::number)) {
            return number;
        }
        return take(Kind::text);
    }
    // "Column" = value, as an assignment and as a condition write it.
    std::optional<std::pair<std::string, std::string>> columnValue() {
        // The column must be double-quoted, and a value is read only after an "=" mark.
        const std::optional<std::string> column = take(Kind::name);
        const std::optional<std::string> v =
            column && take(Kind::mark, "=") ? value() : std::nullopt;
        if (!v) {
            return std::nullopt;
        }
        return std::pair{*column, *v};
    }

private:
    std::vector<Token> tokens_;
    std::size_t at_ = 0;
};

} // namespace

bool applyRowUpdates(const std::string& text, const std::string& table,
                     const std::string& keyColumn, const std::string& key, DbRow& row) {
    std::optional<std::vector<Token>> all = tokens(text);
    if (!all) {
        return false;
    }
    Reader in(std::move(*all));
    // The row is changed through a copy, so any false return leaves the caller's row as it was.
    DbRow updated = row;
    while (!in.done()) {
        // Empty statements and separators between statements are skipped.
        if (in.take(Kind::mark, ";")) {
            continue;
        }
        const std::optional<std::string> target =
            in.take(Kind::word, "update") ? in.take(Kind::word) : std::nullopt;
        if (!target || !in.take(Kind::word, "set")) {
            return false;
        }
        // Assignments are gathered before the where clause is judged, because they apply only if
        // it holds; a repeated column keeps its last value.
        DbRow assigned;
        do {
            auto assignment = in.columnValue();
            if (!assignment) {
                return false;
            }
            assigned[assignment->first] = std::move(assignment->second);
        } while (in.take(Kind::mark, ","));
        if (!in.take(Kind::word, "where")) {
            return false;
        }
        // The row the statement changes: every condition holds; one of them is the key's.
        bool keyed = false;
        bool holds = true;
        do {
            const auto condition = in.columnValue();
            if (!condition) {
                return false;
            }
            const auto& [column, value] = *condition;
            // When the key column is named more than once, keyed reflects the last such condition,
            // while holds stays false once any of them failed.
            if (column == keyColumn) {
                keyed = value == key;
                holds = holds && keyed;
            } else {
                // Other conditions compare against the working copy, so a value set by an earlier
                // statement counts: after set "S"='a', a later where "S"='a' holds.
                const auto current = updated.find(column);
                holds = holds && current != updated.end() && current->second == value;
            }
        } while (in.take(Kind::word, "and"));
        // target is lowercase, so it equals table only when table is given in lowercase.
        if (*target == table && keyed && holds) {
            for (auto& [column, value] : assigned) {
                updated[column] = std::move(value);
            }
        }
    }
    row = std::move(updated);
    return true;
}

} // namespace inspline
