/*
 * Builds the text a test's seal covers and computes and reads back seals. testRowColumns fixes the
 * column order once, appendRow writes every column of a row through canonicalValue, and
 * canonicalValue normalizes numbers and times and escapes line breaks, so equal stored values give
 * equal bytes from either server. sealedContent joins the line, the workdata row and an optional
 * wastebook row, and sealOf hashes that content behind the line's previous seal, so every seal
 * depends on all earlier seals of its line. sealRecordOf turns a sealbook row back into a
 * SealRecord and writes its times in the same form.
 */
#include "db/sealed_content.h"

#include "db/sha256.h"
#include "platform/date_time.h"
#include "platform/exception.h"

#include <cctype>
#include <charconv>

namespace inspline {

namespace {

// There are 3 key columns, then the 23 per-axle names for axles 1 to 6, each axle's names together
// (AxleWeight1 … PFRAx1, AxleWeight2 …), then 6 absorb numbers and 4 suspension texts: 151 columns
// in all. Reordering or renaming any of them changes every content and so every seal.
std::vector<ResultColumn> columnsInOrder() {
    std::vector<ResultColumn> columns{{"RegisterNumber", ValueKind::text},
                                      {"TestDateTime", ValueKind::time},
                                      {"RepeatTimes", ValueKind::number}};
    const char* const perAxle[] = {"AxleWeight",
                                   "WWeightL",
                                   "WWeightR",
                                   "SideSlip",
                                   "BFLAx",
                                   "BFRAx",
                                   "ResLAx",
                                   "ResRAx",
                                   "opBEffAx",
                                   "opResRatioLAx",
                                   "opResRatioRAx",
                                   "opXRatioAxW",
                                   "opXRatioAtMaxBFAxW",
                                   "opXAtMaxBFAx",
                                   "MaxDiffAx",
                                   "BFLAtMaxDiffAx",
                                   "BFRAtMaxDiffAx",
                                   "opXRatioAxF",
                                   "opXRatioAtMaxBFAxF",
                                   "BFLSerialAx",
                                   "BFRSerialAx",
                                   "PFLAx",
                                   "PFRAx"};
    for (int axle = 1; axle <= 6; ++axle) {
        // Copying the name into a std::string makes == compare text rather than pointers, and lets
        // + append the axle, e.g. "BFLSerialAx" and 3 give "BFLSerialAx3".
        for (const std::string name : perAxle) {
            // The brake force curves are sealed as texts, so they are escaped but never read as
            // numbers.
            const bool curve = name == "BFLSerialAx" || name == "BFRSerialAx";
            columns.push_back(
                {name + std::to_string(axle), curve ? ValueKind::text : ValueKind::number});
        }
    }
    for (const char* name :
         {"AbsorbL1", "AbsorbR1", "AbsorbL2", "AbsorbR2", "AbsorbX1", "AbsorbX2"}) {
        columns.push_back({name, ValueKind::number});
    }
    for (const char* name : {"SuspSerL1", "SuspSerR1", "SuspSerL2", "SuspSerR2"}) {
        columns.push_back({name, ValueKind::text});
    }
    return columns;
}

// The cast to unsigned char keeps std::isdigit defined for UTF-8 bytes above 127.
bool digit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// A plain decimal (sign, digits, point, digits, with at least one digit) in its shortest form;
// any other text as it is.
std::string canonicalNumber(const std::string& text) {
    // Trace: "+007.50" takes the sign, whole "007" and fraction "50", and gives "7.5"; "-.0" gives
    // whole "" and fraction "0", and becomes "0".
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    const std::size_t wholeStart = at;
    while (at < text.size() && digit(text[at])) {
        ++at;
    }
    std::string whole = text.substr(wholeStart, at - wholeStart);
    std::string fraction;
    if (at < text.size() && text[at] == '.') {
        const std::size_t fractionStart = ++at;
        while (at < text.size() && digit(text[at])) {
            ++at;
        }
        fraction = text.substr(fractionStart, at - fractionStart);
    }
    // Text is kept as written when anything is left over, such as an exponent or blanks ("1e5", "
    // 3"), or when there is no digit at all ("", "-", ".").
    if (at != text.size() || (whole.empty() && fraction.empty())) {
        return text;
    }
    // For all zeros find_first_not_of gives npos, so min clears the whole part: "000" becomes "",
    // and then "0".
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    // When the fraction is all zeros, npos + 1 wraps to 0 and the fraction is cleared: "2.00"
    // becomes "2".
    fraction.erase(fraction.find_last_not_of('0') + 1);
    if (whole.empty()) {
        whole = "0";
    }
    // Dropping the sign of a zero makes "-0.0" and "0" seal alike.
    const bool zero = whole == "0" && fraction.empty();
    return (negative && !zero ? "-" : "") + whole + (fraction.empty() ? "" : "." + fraction);
}

// A text that parses is rewritten through wholeSeconds and dateTimeText; a text that does not
// parse is sealed exactly as stored.
std::string canonicalTime(const std::string& text) {
    const std::optional<platform::DateTime> time = platform::parseDateTime(text);
    return time ? platform::dateTimeText(platform::wholeSeconds(*time)) : text;
}

// Doubling the backslash keeps a stored value "\N" (written "\\N") apart from a null ("\N").
// Escaping line feeds keeps each field on a single line, so contentFields can split the content at
// '\n'.
std::string escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A column absent from the row is written as "\N", so a missing column and a null column give the
// same content.
void appendRow(std::string& content, const char* table, const DbRow& row) {
    for (const ResultColumn& column : testRowColumns()) {
        const auto it = row.find(column.name);
        const std::optional<std::string> value =
            it == row.end() ? std::nullopt : std::optional<std::string>(it->second);
        content += table;
        content += '.';
        content += column.name;
        content += '=';
        content += canonicalValue(value, column.kind);
        content += '\n';
    }
}

// from_chars takes no '+' and no blanks, and the whole text must be used up, so "12 " or "" throws
// instead of being read as a number.
template <typename Number> Number numberOf(const DbRow& row, const std::string& column) {
    const std::string& text = valueOf(row, column);
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        throw platform::Exception("the sealbook holds a row whose " + column + " is no number: \"" +
                                  text + "\"");
    }
    return value;
}

} // namespace

const std::vector<ResultColumn>& testRowColumns() {
    // The static local is built on the first call only; C++ makes that initialization thread-safe.
    static const std::vector<ResultColumn> columns = columnsInOrder();
    return columns;
}

std::string canonicalValue(const std::optional<std::string>& value, ValueKind kind) {
    if (!value) {
        return "\\N";
    }
    switch (kind) {
    case ValueKind::number:
        return escaped(canonicalNumber(*value));
    case ValueKind::time:
        return escaped(canonicalTime(*value));
    case ValueKind::text:
        break;
    }
    return escaped(*value);
}

// A test with a history row and the same test without one seal differently, because the wastebook
// lines are only present in the first.
std::string sealedContent(int line, const DbRow& vehicleRow,
                          const std::optional<DbRow>& historyRow) {
    std::string content = "line=" + std::to_string(line) + '\n';
    appendRow(content, "workdata", vehicleRow);
    if (historyRow) {
        appendRow(content, "wastebook", *historyRow);
    }
    return content;
}

// Each line is split at its first '=', so a value may itself hold '=': "line=3\nworkdata.X=a=b\n"
// gives ("line","3") and ("workdata.X","a=b"). A final '\n' adds no empty field, and values stay
// escaped.
std::vector<std::pair<std::string, std::string>> contentFields(const std::string& content) {
    std::vector<std::pair<std::string, std::string>> fields;
    std::size_t at = 0;
    while (at < content.size()) {
        std::size_t end = content.find('\n', at);
        if (end == std::string::npos) {
            end = content.size();
        }
        const std::string line = content.substr(at, end - at);
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            fields.emplace_back(line, "");
        } else {
            fields.emplace_back(line.substr(0, equals), line.substr(equals + 1));
        }
        at = end + 1;
    }
    return fields;
}

std::string firstPreviousSeal() {
    // This is 64 zeros, the same length as a real seal.
    return std::string(64, '0');
}

std::string sealOf(const std::string& previousSeal, const std::string& content) {
    // Because the previous seal is hashed in, changing one test's content or seal breaks the link
    // to every later seal of its line.
    return sha256Hex(previousSeal + '\n' + content);
}

// Times are rewritten by canonicalTime so they compare with the times in contents; plate, content
// and seals stay as stored.
SealRecord sealRecordOf(const DbRow& row) {
    SealRecord record;
    record.line = numberOf<int>(row, "Line");
    record.sequence = numberOf<std::int64_t>(row, "Sequence");
    record.plate = valueOf(row, "RegisterNumber");
    record.testTime = canonicalTime(valueOf(row, "TestDateTime"));
    record.content = valueOf(row, "Content");
    record.previousSeal = valueOf(row, "PreviousSeal");
    record.seal = valueOf(row, "Seal");
    record.sealedAt = canonicalTime(valueOf(row, "SealedAt"));
    return record;
}

} // namespace inspline
