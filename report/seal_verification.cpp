/*
 * Runs the /verify switch. verifyRequestOf parses the options into a VerifyRequest. verifySeals
 * reads the settings and passes the configured connection text to verifySealsOf, which builds a
 * SealVerification and prints the findings, the requested seals and a summary, and can also write
 * an HTML page. verification reads the sealed tests in batches to check their seals and record
 * each line's chain. It then asks workdata and wastebook for rows without a seal, sorts all
 * findings and looks up each seal given with --seal. Each error is written to err and returns
 * VerifyOutcome::failed.
 */
#include "report/seal_verification.h"

#include "platform/ascii_case.h"

#include "config/control_settings.h"
#include "config/registry_settings.h"
#include "db/odbc_connection.h"
#include "db/seal_check.h"
#include "platform/exception.h"
#include "platform/services.h"
#include "report/seal_verification_text.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <tuple>
#include <utility>

namespace inspline {

namespace {

constexpr const char* usage =
    "usage: inspline /verify [--line N] [--from TIME] [--to TIME] [--seal HEX]... "
    "[--report FILE]\n"
    "TIME is \"yyyy-mm-dd hh:nn:ss\" or a date yyyy-mm-dd; HEX a seal's 64 hexadecimal digits";

// Every argument error ends here, so each reason is followed by the usage text.
[[noreturn]] void refuse(const std::string& reason) {
    throw platform::Exception(reason + "\n" + usage);
}

int lineOf(const std::string& text) {
    int line = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), line);
    // Trailing text, an empty value, 0 and negatives are refused. For example, "3x" and "0" fail,
    // and "12" gives 12.
    if (error != std::errc() || end != text.data() + text.size() || line < 1) {
        refuse("\"" + text + "\" is no line number");
    }
    return line;
}

// A date alone stands for the start of its day, or with endOfDay for its last second.
platform::DateTime timeOf(const std::string& text, bool endOfDay) {
    const std::optional<platform::DateTime> time = platform::parseDateTime(text);
    if (!time) {
        refuse("\"" + text + "\" is no date and time");
    }
    // A text without a blank or a colon is a date alone. As --to it stands for 23:59:59 of that
    // day, so that day is inside the window.
    const bool dateOnly = text.find_first_of(" :") == std::string::npos;
    if (dateOnly && endOfDay) {
        return {time->year, time->month, time->day, 23, 59, 59, 0};
    }
    return platform::wholeSeconds(*time);
}

std::string sealOf(const std::string& text) {
    const std::string seal = platform::asciiLower(text);
    // The seal is lower-cased first, so upper-case hex digits are accepted and every seal is kept
    // in one form.
    if (seal.size() != 64 || seal.find_first_not_of("0123456789abcdef") != std::string::npos) {
        refuse("\"" + text + "\" is no seal: a seal is 64 hexadecimal digits");
    }
    return seal;
}

// The data source of a completed connection text: the server, port, database or DSN, never
// the login.
std::string dataSourceOf(const std::string& connectionText) {
    static const char* const shown[] = {"dsn", "server", "servername", "port", "database"};
    std::string source;
    std::size_t at = 0;
    while (at < connectionText.size()) {
        // Each pair ends at ';' or at the end of the text. A pair without '=', or with a key not
        // in shown, is skipped. For example, "DSN=x;UID=u;PWD=p" gives "DSN=x".
        std::size_t end = connectionText.find(';', at);
        if (end == std::string::npos) {
            end = connectionText.size();
        }
        const std::string pair = connectionText.substr(at, end - at);
        const std::size_t equals = pair.find('=');
        if (equals != std::string::npos &&
            std::find(std::begin(shown), std::end(shown),
                      platform::asciiLower(pair.substr(0, equals))) != std::end(shown)) {
            source += (source.empty() ? "" : ";") + pair;
        }
        at = end + 1;
    }
    return source;
}

// By line and sequence number, the rows without a seal after those of the seals by table and
// plate; findings about one seal keep their order.
void sortFindings(std::vector<SealFinding>& findings) {
    std::stable_sort(findings.begin(), findings.end(),
                     [](const SealFinding& a, const SealFinding& b) {
                         const auto key = [](const SealFinding& f) {
                             // The leading false sorts findings about seals before the unsealed
                             // rows. stable_sort keeps findings with equal keys, such as several
                             // about one seal, in the order checkSeals gave them.
                             return std::make_tuple(f.kind == SealFinding::Kind::unsealed, f.line,
                                                    f.sequence, f.table, f.plate, f.testTime);
                         };
                         return key(a) < key(b);
                     });
}

// Adds a batch of one line's seals to the chains gone through.
void addToChains(std::vector<CheckedChain>& chains, const std::vector<SealRecord>& seals) {
    for (const SealRecord& seal : seals) {
        // A new chain starts whenever the line changes. A following batch of the same line adds to
        // the last chain. A line that returns after another line starts a second chain.
        if (chains.empty() || chains.back().line != seal.line) {
            // The count starts at 0 and is raised below; lowest and highest start at the first
            // sequence number.
            chains.push_back({seal.line, 0, seal.sequence, seal.sequence});
        }
        CheckedChain& chain = chains.back();
        ++chain.seals;
        chain.lowest = std::min(chain.lowest, seal.sequence);
        chain.highest = std::max(chain.highest, seal.sequence);
    }
}

SealVerification verification(const std::string& connectionText, const VerifyRequest& request) {
    OdbcConnection connection(connectionText);

    SealVerification v;
    v.database = connection.dbmsName();
    if (const std::string source = dataSourceOf(connection.completedText()); !source.empty()) {
        v.database += " (" + source + ")";
    }
    // The check time comes from services().now(), cut to whole seconds.
    v.checkedAt = platform::dateTimeText(platform::wholeSeconds(platform::services().now()));
    v.line = request.line;
    v.window = request.window;
    // A batch sees only the seals of its own tests, so the rows without a seal are asked of
    // the database.
    readSealedTests(
        connection, request.window, request.line, request.sealBatch, [&](const SealedTests& batch) {
            addToChains(v.chains, batch.seals);
            for (SealFinding& finding : checkSeals(batch.seals, batch.workdata, batch.wastebook,
                                                   batch.chainStarts, batch.sealsBefore)) {
                // Unsealed findings from a batch are dropped, so that rows without a seal come
                // only from the two queries below.
                if (finding.kind != SealFinding::Kind::unsealed) {
                    v.findings.push_back(std::move(finding));
                }
            }
        });
    // A row without a seal cannot tell its line.
    const auto addUnsealed = [&](const std::vector<SealFinding>& unsealed) {
        v.findings.insert(v.findings.end(), unsealed.begin(), unsealed.end());
    };
    readUnsealedRows(
        connection, "workdata", request.window, request.sealBatch,
        [&](const std::vector<DbRow>& rows) { addUnsealed(checkSeals({}, rows, {})); });
    readUnsealedRows(
        connection, "wastebook", request.window, request.sealBatch,
        [&](const std::vector<DbRow>& rows) { addUnsealed(checkSeals({}, {}, rows)); });
    // Sorting comes after all three sources, so every unsealed row ends up after every seal's
    // findings.
    sortFindings(v.findings);
    for (const std::string& seal : request.seals) {
        // Each --seal is looked up in the order given, repeats included.
        v.printed.push_back({seal, readSeal(connection, seal)});
    }
    return v;
}

void writePage(const std::string& utf8Path, const std::string& html) {
    // The path comes from the arguments as UTF-8, and a u8string makes the filesystem read it as
    // such.
    const std::filesystem::path path(std::u8string(utf8Path.begin(), utf8Path.end()));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(html.data(), static_cast<std::streamsize>(html.size()));
    out.close();
    // The stream is checked after close, so a failed final flush also counts as a failed write.
    if (!out) {
        throw platform::Exception(utf8Path + ": cannot be written");
    }
}

} // namespace

std::optional<VerifyRequest> verifyRequestOf(const std::vector<std::string>& arguments) {
    if (arguments.empty() || (platform::asciiLower(arguments[0]) != "/verify" &&
                              platform::asciiLower(arguments[0]) != "-verify")) {
        return std::nullopt;
    }
    VerifyRequest request;
    // The arguments come in pairs of option and value, so i steps by two. Option names match in
    // any case.
    for (std::size_t i = 1; i < arguments.size(); i += 2) {
        const std::string option = platform::asciiLower(arguments[i]);
        if (option != "--line" && option != "--from" && option != "--to" && option != "--seal" &&
            option != "--report") {
            refuse("unknown option " + arguments[i]);
        }
        if (i + 1 == arguments.size()) {
            refuse(arguments[i] + " without its value");
        }
        const std::string& value = arguments[i + 1];
        // --seal may be given more than once; every other option throws when given twice.
        const auto once = [&](bool given) {
            if (given) {
                refuse(arguments[i] + " given twice");
            }
        };
        if (option == "--line") {
            once(request.line.has_value());
            request.line = lineOf(value);
        } else if (option == "--from") {
            once(request.window.from.has_value());
            request.window.from = timeOf(value, false);
        } else if (option == "--to") {
            once(request.window.to.has_value());
            request.window.to = timeOf(value, true);
        } else if (option == "--seal") {
            request.seals.push_back(sealOf(value));
        } else {
            once(request.reportFile.has_value());
            if (value.empty()) {
                refuse("--report without a file");
            }
            request.reportFile = value;
        }
    }
    // Only a --to strictly before --from is refused; equal times pass.
    if (request.window.from && request.window.to &&
        platform::dateTimeText(*request.window.to) < platform::dateTimeText(*request.window.from)) {
        refuse("--to is before --from");
    }
    return request;
}

VerifyOutcome verifySeals(const VerifyRequest& request, std::ostream& out, std::ostream& err) {
    try {
        readRegistrySettings();
        readControlSettings(*platform::services().openSettingsFile(controlSettingsPath()));
    } catch (const platform::Exception& e) {
        err << "inspline: " << e.message() << '\n';
        return VerifyOutcome::failed;
    }
    return verifySealsOf(controlSettings.database.connection, request, out, err);
}

VerifyOutcome verifySealsOf(const std::string& connection, const VerifyRequest& request,
                            std::ostream& out, std::ostream& err) {
    try {
        const SealVerification v = verification(connection, request);
        for (const SealFinding& finding : v.findings) {
            out << findingText(finding) << '\n';
        }
        for (const PrintedSeal& printed : v.printed) {
            out << printedSealText(printed) << '\n';
        }
        out << summaryText(v) << '\n';
        out.flush();
        // The page is written after the text has been flushed, so a page that cannot be written
        // still leaves the printed results on out. It still returns failed.
        if (request.reportFile) {
            writePage(*request.reportFile, sealVerificationPage(v));
        }
        // The outcome is allHold when v.problems() counts nothing, and changed otherwise.
        return v.problems() == 0 ? VerifyOutcome::allHold : VerifyOutcome::changed;
    } catch (const platform::Exception& e) {
        err << "inspline: " << e.message() << '\n';
        return VerifyOutcome::failed;
    }
}

} // namespace inspline
