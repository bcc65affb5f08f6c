/*
 * Turns a SealVerification into text: one-line descriptions of printed seals, the closing summary
 * line, and a whole HTML page for an auditor. Helpers in the anonymous namespace build the shared
 * pieces (counted nouns, the test window, each chain's seal range and the verdict), so the summary
 * line and the page word them alike. problems() adds the printed seals missing from the chains to
 * the findings, and its count decides the verdict in both. Every piece of data placed into the
 * page goes through htmlEscaped.
 */
#include "report/seal_verification_text.h"

#include "report/html_text.h"

namespace inspline {

namespace {

// Appended in printedSealText after the first 16 digits to show that the seal is shortened.
constexpr const char* ellipsis = "\xE2\x80\xA6";

// Gives the number, a space, and the singular word only when the number is exactly one: count(1,
// "seal", "seals") gives "1 seal", and count(0, ...) gives "0 seals".
std::string count(std::size_t n, const std::string& one, const std::string& many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Names only the bounds that are set. No bounds gives "all tests", a start alone gives "tests from
// " and its date-time, and both give "tests from A to B".
std::string windowText(const TestWindow& window) {
    if (!window.from && !window.to) {
        return "all tests";
    }
    std::string text = "tests";
    if (window.from) {
        text += " from " + platform::dateTimeText(*window.from);
    }
    if (window.to) {
        text += " to " + platform::dateTimeText(*window.to);
    }
    return text;
}

std::string chainText(const CheckedChain& chain) {
    return "line " + std::to_string(chain.line) + " (" +
           (chain.lowest == chain.highest ? "seal " + std::to_string(chain.lowest)
                                          : "seals " + std::to_string(chain.lowest) + " to " +
                                                std::to_string(chain.highest)) +
           ")";
}

std::string chainsText(const SealVerification& v) {
    if (v.chains.empty()) {
        return "no seals" + (v.line ? " of line " + std::to_string(*v.line) : std::string());
    }
    std::string text;
    for (std::size_t i = 0; i < v.chains.size(); ++i) {
        text += i == 0 ? "" : (i + 1 == v.chains.size() ? " and " : ", ");
        text += count(v.chains[i].seals, "seal", "seals") + " of " + chainText(v.chains[i]);
    }
    return text;
}

// Two problems read "2 problems"; zero reads "all hold" instead of a count.
std::string verdictText(const SealVerification& v) {
    const std::size_t problems = v.problems();
    return problems == 0 ? "all hold" : count(problems, "problem", "problems");
}

std::string cell(const std::string& text) {
    return "<td>" + htmlEscaped(text) + "</td>";
}

// Builds one table row per finding, in the column order of the page's header. An unsealed row
// belongs to no seal, so its line and seal cells stay empty; otherwise the seal cell reads "4", or
// "4 to 6" when the finding spans seals 4 to 6. The columns are joined with commas.
std::string findingRow(const SealFinding& f) {
    const bool ofSeal = f.kind != SealFinding::Kind::unsealed;
    std::string seal;
    if (ofSeal) {
        seal = std::to_string(f.sequence) +
               (f.lastSequence != f.sequence ? " to " + std::to_string(f.lastSequence) : "");
    }
    std::string columns;
    for (const std::string& column : f.columns) {
        columns += (columns.empty() ? "" : ", ") + column;
    }
    return "<tr>" + cell(ofSeal ? std::to_string(f.line) : "") + cell(seal) + cell(f.plate) +
           cell(f.testTime) + cell(f.table) + cell(columns) + cell(findingText(f)) + "</tr>\n";
}

// The hold and changed classes colour the verdict paragraph; seal lets a full printed seal break
// anywhere in its cell.
constexpr const char* style = R"(body { font-family: sans-serif; margin: 2em; }
table { border-collapse: collapse; margin-bottom: 1.5em; }
th, td { border: 1px solid #999; padding: 0.25em 0.6em; text-align: left; vertical-align: top; }
th { background: #eee; }
.hold { color: #176b1e; font-size: 1.6em; font-weight: bold; }
.changed { color: #b00020; font-size: 1.6em; font-weight: bold; }
.seal { font-family: monospace; word-break: break-all; }
)";

} // namespace

// Each finding counts once, and each printed seal without a record counts once; printed seals that
// were found add nothing. Two findings and three printed seals, one of them not found, give 3.
std::size_t SealVerification::problems() const {
    std::size_t problems = findings.size();
    for (const PrintedSeal& p : printed) {
        problems += p.record ? 0 : 1;
    }
    return problems;
}

std::string printedSealText(const PrintedSeal& printed) {
    // Keeps the first 16 characters; substr takes fewer when the seal is shorter.
    const std::string seal = "seal " + printed.seal.substr(0, 16) + ellipsis;
    if (!printed.record) {
        return seal + " is not in the chain of the database: the chain was rewritten from the "
                      "start, or its test deleted with its seal";
    }
    const SealRecord& r = *printed.record;
    return seal + " is line " + std::to_string(r.line) + " seal " + std::to_string(r.sequence) +
           ": " + r.plate + " tested " + r.testTime;
}

std::string summaryText(const SealVerification& v) {
    std::string text = "checked " + chainsText(v) + ", " + windowText(v.window);
    if (!v.printed.empty()) {
        text += ", " + count(v.printed.size(), "printed seal", "printed seals");
    }
    return text + ": " + verdictText(v);
}

std::string sealVerificationPage(const SealVerification& v) {
    // Unlike the summary line, the page separates chains with semicolons, and it says when the
    // check was limited to one line.
    std::string chains;
    for (const CheckedChain& chain : v.chains) {
        chains += (chains.empty() ? "" : "; ") + count(chain.seals, "seal", "seals") + " of " +
                  chainText(chain);
    }
    if (chains.empty()) {
        chains = "no seals";
    }
    if (v.line) {
        chains += " (only line " + std::to_string(*v.line) + " asked for)";
    }

    std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<title>Seal check of the results database</title>\n<style>\n";
    html += style;
    html += "</style>\n</head>\n<body>\n<h1>Seal check of the results database</h1>\n";
    // The colour class and the sentence both follow problems(), so "Every seal holds." appears
    // only when there are no findings and every printed seal was found.
    html += std::string("<p class=\"") + (v.problems() == 0 ? "hold" : "changed") + "\">" +
            htmlEscaped(v.problems() == 0 ? "Every seal holds."
                                          : "Stored tests were changed after they were sealed: " +
                                                count(v.problems(), "problem", "problems") + ".") +
            "</p>\n";
    html += "<h2>What was checked</h2>\n<table>\n";
    html += "<tr><th>Database</th>" + cell(v.database) + "</tr>\n";
    html += "<tr><th>Seals</th>" + cell(chains) + "</tr>\n";
    html += "<tr><th>Tests</th>" + cell(windowText(v.window)) + "</tr>\n";
    html += "<tr><th>Checked at</th>" + cell(v.checkedAt) + "</tr>\n";
    html += "<tr><th>Printed seals</th>" + cell(std::to_string(v.printed.size())) + "</tr>\n";
    html += "</table>\n<h2>Findings</h2>\n";
    // With no findings the page states what was checked instead of showing an empty table.
    if (v.findings.empty()) {
        html += "<p>None: every seal checked follows the one before it and matches the stored "
                "rows of its test, and every stored row with results has its seal.</p>\n";
    } else {
        html += "<table>\n<tr><th>Line</th><th>Seal</th><th>Plate</th><th>Tested</th>"
                "<th>Table</th><th>Columns</th><th>Finding</th></tr>\n";
        for (const SealFinding& finding : v.findings) {
            html += findingRow(finding);
        }
        html += "</table>\n";
    }
    // This section appears only when printed seals were given; each full seal is shown beside its
    // shortened description.
    if (!v.printed.empty()) {
        html += "<h2>Printed seals</h2>\n<table>\n<tr><th>Seal</th><th>Result</th></tr>\n";
        for (const PrintedSeal& p : v.printed) {
            html += "<tr><td class=\"seal\">" + htmlEscaped(p.seal) + "</td>" +
                    cell(printedSealText(p)) + "</tr>\n";
        }
        html += "</table>\n";
    }
    // The page ends with the same sentence that summaryText gives.
    html += "<p>" + htmlEscaped(summaryText(v)) + "</p>\n</body>\n</html>\n";
    return html;
}

} // namespace inspline
