/*
 * Builds the HTML page that reports one vehicle's inspection from the stored test and vehicle rows
 * and the seal state. inspectionReportHtml makes a Report, whose html() writes the head with its
 * print style. It then writes the header, side slip, weights, suspension, brake and whole-vehicle
 * brake sections in that order, each as a table. Labels come from the report settings and stored
 * values from the rows; both are converted to UTF-8 and escaped, and values that are absent show
 * the missing mark. Each judged cell records its verdict, so the closing verdict counts what the
 * sections above it judged, unless the seal shows the results changed.
 */
#include "report/inspection_report.h"

#include "config/control_settings.h"
#include "config/decimal_text.h"
#include "judgement/brake_verdicts.h"
#include "platform/text_encoding.h"
#include "report/html_text.h"
#include "report/report_curves.h"
#include "report/report_judgement.h"
#include "report/row_numbers.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace inspline {

namespace {

// The colours of the line's own brake curve pictures: left green, right amber.
constexpr const char* leftColour = "#2a8a2a";
constexpr const char* rightColour = "#d08a00";

// The print style: A4 portrait with 12 mm margins, each section kept whole on a page, numbers
// right-aligned in td.n cells, and .left and .right colours that match leftColour and rightColour.
constexpr const char* style = R"(
@page { size: A4 portrait; margin: 12mm; }
/* The outer borders lie half outside a table: kept inside the printable area. */
body { font-family: "Noto Sans", "Microsoft YaHei", "SimSun", sans-serif; font-size: 8.5pt;
       color: #000; margin: 0 0.3mm; }
@media screen { body { max-width: 186mm; margin: 8mm auto; } }
h1 { font-size: 14pt; margin: 0; }
h2 { font-size: 10pt; margin: 2.5mm 0 1mm; }
p.station { margin: 0.5mm 0 2mm; }
table { border-collapse: collapse; width: 100%; }
th, td { border: 0.2mm solid #888; padding: 0.4mm 1.2mm; text-align: left; }
th { background: #eee; font-weight: 600; }
td.n { text-align: right; white-space: nowrap; }
td.curve { padding: 0.3mm; width: 41mm; }
svg { display: block; }
section { break-inside: avoid; page-break-inside: avoid; }
figure { display: inline-block; margin: 1mm 4mm 0 0; }
figcaption { font-size: 7.5pt; }
.left { color: #2a8a2a; } .right { color: #d08a00; }
.passed { color: #176b17; } .failed { color: #b00000; font-weight: bold; } .notTested { color: #555; }
p.verdict { margin: 3mm 0 0; padding: 1.5mm 2mm; border: 0.4mm solid #000; font-size: 12pt; }
p.tampered { color: #b00000; border-color: #b00000; font-size: 20pt; font-weight: bold; }
/* The whole seal breaks anywhere rather than widen the page. */
.sealhex { font-family: "Noto Sans Mono", "Consolas", monospace; font-size: 7pt;
           word-break: break-all; }
.sealshort { font-family: "Noto Sans Mono", "Consolas", monospace; font-weight: 600; }
)";

// A stored brake curve is the measured part at the end of its 700 values, zeros before it:
// the picture shows what was measured.
std::vector<CurveLine> measuredPart(CurveLine left, CurveLine right) {
    // start counts the leading positions where both curves are zero. For example, left 0,0,3 and
    // right 0,0,0,5 give start 2, which leaves left 3 and right 0,5.
    std::size_t start = 0;
    while (start < left.values.size() && start < right.values.size() && left.values[start] == 0 &&
           right.values[start] == 0) {
        ++start;
    }
    // If both curves are zero over their shared length, or either curve is empty, nothing is cut.
    if (start == std::min(left.values.size(), right.values.size())) {
        return {std::move(left), std::move(right)}; // nothing but zeros: shown as stored
    }
    for (CurveLine* line : {&left, &right}) {
        // The same count is cut from both curves, so their samples stay aligned with each other.
        line->values.erase(line->values.begin(),
                           line->values.begin() +
                               static_cast<std::ptrdiff_t>(std::min(start, line->values.size())));
    }
    return {std::move(left), std::move(right)};
}

// Report labels are stored in the text charset and are converted to UTF-8 before escaping, since
// the page declares UTF-8.
std::string setting(const std::string& text) {
    return htmlEscaped(platform::utf8FromCharset(text, controlSettings.charsets.text));
}

// A missing row or a NULL column gives the missing mark. Otherwise the stored text is shown,
// decoded from the input charset.
std::string stored(const std::optional<DbRow>& row, const std::string& column) {
    if (!row || isNull(*row, column)) {
        return missingValue;
    }
    return htmlEscaped(
        platform::utf8FromCharset(valueOf(*row, column), controlSettings.charsets.input));
}

// Rounds to the nearest whole number with halves away from zero, so 1234.5 kg shows 1235.
std::string whole(std::optional<double> value) {
    return value ? std::to_string(std::llround(*value)) : missingValue;
}

std::string oneDecimal(std::optional<double> value) {
    return value ? oneDecimalText(*value) : missingValue;
}

// A limit as short as it is exact to a tenth: 5, 40, 2.5.
std::string limitText(double value) {
    std::string text = oneDecimalText(value);
    if (text.ends_with(".0")) {
        text.resize(text.size() - 2);
    }
    return text;
}

// The search resumes after the inserted value, so a value that itself contains the placeholder is
// not replaced again and the loop ends.
void replaceAll(std::string& text, const std::string& placeholder, const std::string& value) {
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size())) {
        text.replace(at, placeholder.size(), value);
    }
}

// A column name carries the axle number as a suffix: column("SideSlip", 2) gives SideSlip2.
std::string column(const char* name, std::int32_t axle) {
    return name + std::to_string(axle);
}

// Holds the inputs by reference. out and verdicts grow as each section method appends to them, in
// the order html() calls those methods.
class Report {
public:
    // axles is empty when reportAxleCount finds no count. shownAxles then falls back to 1, so each
    // per-axle table still has one row.
    explicit Report(const ReportInputs& inputs)
        : in(inputs), axles(reportAxleCount(inputs)), shownAxles(axles.value_or(1)) {}

    std::string html() {
        const ReportSettings& s = controlSettings.report;
        out = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + setting(s.title) +
              " " + stored(in.test, "RegisterNumber") + "</title><style>" + style +
              "</style></head><body>\n";
        header();
        sideSlip();
        weights();
        suspension();
        brakes();
        vehicleChecks();
        // Results that no longer match their seal have no verdict to give.
        if (in.seal.kind == TestSealState::Kind::changed) {
            out += "<p class=\"verdict tampered\" data-item=\"overall\">" + setting(s.tampered) +
                   "</p>\n</body></html>\n";
        } else {
            // overallVerdict sees every verdict that judged recorded in the sections above.
            out += "<p class=\"verdict\" data-item=\"overall\">" + setting(s.verdict) + ": " +
                   verdictSpan(overallVerdict(verdicts)) + "</p>\n</body></html>\n";
        }
        return out;
    }

private:
    const ReportInputs& in;
    const std::optional<std::int32_t> axles;
    const std::int32_t shownAxles;
    std::vector<ItemVerdict> verdicts;
    std::string out;

    // notTested falls out of the switch into the shared return, which also covers any value other
    // than passed and failed.
    static std::string verdictSpan(ItemVerdict verdict) {
        const ReportSettings& s = controlSettings.report;
        switch (verdict) {
        case ItemVerdict::passed:
            return "<span class=\"passed\">" + setting(s.passed) + "</span>";
        case ItemVerdict::failed:
            return "<span class=\"failed\">" + setting(s.failed) + "</span>";
        case ItemVerdict::notTested:
            break;
        }
        return "<span class=\"notTested\">" + setting(s.notTested) + "</span>";
    }

    // The verdict's cell, counted for the overall verdict.
    std::string judged(ItemVerdict verdict) {
        verdicts.push_back(verdict);
        return "<td>" + verdictSpan(verdict) + "</td>";
    }

    static std::string cell(const std::string& text) { return "<td class=\"n\">" + text + "</td>"; }

    void header() {
        const ReportSettings& s = controlSettings.report;
        // When no number is found, the inspection kind shows the missing mark. A stored 2 or less
        // reads as a first inspection, and 3 or more as a repeat.
        const std::optional<double> repeat = numberIn(in.test, "RepeatTimes");
        // A first inspection stores the counter 2; a re-inspection the stored one plus 1.
        const std::string inspection =
            !repeat ? missingValue : setting(*repeat <= 2 ? s.first : s.repeat);
        // A test time that parses is formatted by dateTimeText; otherwise the stored text is shown
        // as it is.
        const std::optional<platform::DateTime> tested = testDateTimeOf(in.test);
        const std::string testedText =
            tested ? platform::dateTimeText(*tested) : stored(in.test, "TestDateTime");
        out += "<header><h1>" + setting(s.title) + "</h1><p class=\"station\">" +
               setting(s.station) + " &middot; " + setting(s.line) + "</p></header>\n";
        out += "<table class=\"facts\">";
        out += "<tr><th>" + setting(s.plate) + "</th><td data-item=\"plate\">" +
               stored(in.test, "RegisterNumber") + "</td><th>" + setting(s.tested) +
               "</th><td data-item=\"tested\">" + testedText + "</td></tr>";
        out += "<tr><th>" + setting(s.model) + "</th><td data-item=\"model\">" +
               stored(in.vehicle, "Model") + "</td><th>" + setting(s.inspection) +
               "</th><td data-item=\"inspection\">" + inspection + "</td></tr>";
        out += "<tr><th>" + setting(s.owner) + "</th><td data-item=\"owner\">" +
               stored(in.vehicle, "Owner") + "</td><th>" + setting(s.axles) +
               "</th><td data-item=\"axles\">" + (axles ? std::to_string(*axles) : missingValue) +
               "</td></tr>";
        out += "<tr><th>" + setting(s.seal) + "</th><td colspan=\"3\" data-item=\"seal\">" +
               sealText() + "</td></tr></table>\n";
    }

    // The first digits to compare at a glance and the place in the chain, then the whole seal.
    std::string sealText() const {
        const ReportSettings& s = controlSettings.report;
        // An unsealed test shows only the notSealed label. Every other kind, changed included,
        // shows the seal's digits.
        if (in.seal.kind == TestSealState::Kind::notSealed) {
            return setting(s.notSealed);
        }
        const SealRecord& seal = in.seal.seal;
        std::string number = setting(s.sealNumber);
        // The sealNumber label is a template whose {sequence} and {line} placeholders receive the
        // seal's place in the chain.
        replaceAll(number, "{sequence}", std::to_string(seal.sequence));
        replaceAll(number, "{line}", std::to_string(seal.line));
        // The first 8 characters of the seal appear bold for a quick comparison. substr takes the
        // whole seal when it is shorter than that.
        return "<span class=\"sealshort\">" + htmlEscaped(seal.seal.substr(0, 8)) + "</span> " +
               number + "<br><span class=\"sealhex\">" + htmlEscaped(seal.seal) + "</span>";
    }

    void sideSlip() {
        const ReportSettings& s = controlSettings.report;
        out += "<section><h2>" + setting(s.sideSlip) + "</h2><table><tr><th>" + setting(s.axle) +
               "</th><th>" + setting(s.value) + " (m/km)</th><th>" + setting(s.limit) +
               " (m/km)</th><th>" + setting(s.result) + "</th></tr>";
        // Axles 1 to 6 are tried whatever the axle count is, because only a stored value decides
        // whether a row past the first appears.
        for (std::int32_t a = 1; a <= 6; ++a) {
            const std::optional<double> slip = numberIn(in.test, column("SideSlip", a));
            // The line measures the front axle; another axle shows only with a stored value.
            if (a > 1 && isNull(in.test, column("SideSlip", a))) {
                continue;
            }
            // The value cell falls back to the stored text when that text is not a number, and to
            // the missing mark when it is NULL. In both cases sideSlipVerdict receives the empty
            // value.
            out += "<tr data-item=\"sideslip-" + std::to_string(a) + "\"><td>" + std::to_string(a) +
                   "</td>" +
                   cell(slip ? oneDecimal(slip) : stored(in.test, column("SideSlip", a))) +
                   cell("&plusmn;" + limitText(s.sideSlipMost)) + judged(sideSlipVerdict(slip)) +
                   "</tr>";
        }
        out += "</table></section>\n";
    }

    void weights() {
        const ReportSettings& s = controlSettings.report;
        out += "<section><h2>" + setting(s.weights) + "</h2><table><tr><th>" + setting(s.axle) +
               "</th><th>" + setting(s.left) + " (kg)</th><th>" + setting(s.right) +
               " (kg)</th><th>" + setting(s.axleLoad) + " (kg)</th></tr>";
        // total starts at 0 and becomes empty as soon as any axle's load is missing, so a partial
        // sum is never shown: loads of 3200 and missing give the missing mark, not 3200.
        std::optional<double> total = 0;
        for (std::int32_t a = 1; a <= shownAxles; ++a) {
            const std::optional<double> load = numberIn(in.test, column("AxleWeight", a));
            total = total && load ? std::optional<double>(*total + *load) : std::nullopt;
            out += "<tr data-item=\"weight-" + std::to_string(a) + "\"><td>" + std::to_string(a) +
                   "</td>" + cell(whole(numberIn(in.test, column("WWeightL", a)))) +
                   cell(whole(numberIn(in.test, column("WWeightR", a)))) + cell(whole(load)) +
                   "</tr>";
        }
        out += "<tr data-item=\"weight-total\"><th colspan=\"3\">" + setting(s.total) + "</th>" +
               cell(whole(total)) + "</tr></table></section>\n";
    }

    void suspension() {
        const ReportSettings& s = controlSettings.report;
        out += "<section><h2>" + setting(s.suspension) + "</h2><table><tr><th>" + setting(s.axle) +
               "</th><th></th><th>" + setting(s.value) + " (%)</th><th>" + setting(s.limit) +
               " (%)</th><th>" + setting(s.result) + "</th></tr>";
        const std::string least = "&ge; " + limitText(s.absorptionLeast);
        const std::string most = "&le; " + limitText(s.absorptionDifferenceMost);
        std::string figures;
        // The suspension plates test the wheels of axles 1 and 2.
        for (std::int32_t a = 1; a <= std::min(shownAxles, 2); ++a) {
            const std::string n = std::to_string(a);
            const std::optional<double> left = numberIn(in.test, "AbsorbL" + n);
            const std::optional<double> right = numberIn(in.test, "AbsorbR" + n);
            const std::optional<double> difference = numberIn(in.test, "AbsorbX" + n);
            out += "<tr data-item=\"absorption-" + n + "-left\"><td>" + n + "</td><td>" +
                   setting(s.absorption) + " " + setting(s.left) + "</td>" +
                   cell(oneDecimal(left)) + cell(least) + judged(absorptionVerdict(left)) + "</tr>";
            out += "<tr data-item=\"absorption-" + n + "-right\"><td>" + n + "</td><td>" +
                   setting(s.absorption) + " " + setting(s.right) + "</td>" +
                   cell(oneDecimal(right)) + cell(least) + judged(absorptionVerdict(right)) +
                   "</tr>";
            out += "<tr data-item=\"absorption-" + n + "-difference\"><td>" + n + "</td><td>" +
                   setting(s.difference) + "</td>" + cell(oneDecimal(difference)) + cell(most) +
                   judged(absorptionDifferenceVerdict(difference)) + "</tr>";
            // The left and right series of each axle share one picture, and an empty string from
            // curveSvg adds no figure.
            const std::string svg = curveSvg({{seriesIn(in.test, "SuspSerL" + n), leftColour},
                                              {seriesIn(in.test, "SuspSerR" + n), rightColour}},
                                             60, 16);
            if (!svg.empty()) {
                figures += "<figure data-item=\"suspension-curve-" + n + "\">" + svg +
                           "<figcaption>" + setting(s.axle) + " " + n +
                           " (kg): <span class=\"left\">" + setting(s.left) +
                           "</span> / <span class=\"right\">" + setting(s.right) +
                           "</span></figcaption></figure>";
            }
        }
        // The figures follow the closing table tag, so the curves appear below all the rows.
        out += "</table>" + figures + "</section>\n";
    }

    void brakes() {
        const ReportSettings& s = controlSettings.report;
        // The header has two rows. The service brake, resistance and park brake headings each span
        // a left and a right column, which the loop of three pairs fills in; the other headings
        // span both rows.
        out += "<section><h2>" + setting(s.brakes) + "</h2><table><tr><th rowspan=\"2\">" +
               setting(s.axle) + "</th><th colspan=\"2\">" + setting(s.serviceBrake) +
               " (N)</th><th rowspan=\"2\">" + setting(s.imbalance) +
               " (%)</th><th rowspan=\"2\">" + setting(s.limit) + " (%)</th><th colspan=\"2\">" +
               setting(s.resistance) + " (N)</th><th rowspan=\"2\">" + setting(s.efficiency) +
               " (%)</th><th colspan=\"2\">" + setting(s.parkBrake) +
               " (N)</th><th rowspan=\"2\">" + setting(s.result) + "</th><th rowspan=\"2\">" +
               setting(s.curve) + " (N)</th></tr><tr>";
        for (int i = 0; i < 3; ++i) {
            out += "<th>" + setting(s.left) + "</th><th>" + setting(s.right) + "</th>";
        }
        out += "</tr>";
        const std::string limit = "&le; " + limitText(imbalanceLimit);
        for (std::int32_t a = 1; a <= shownAxles; ++a) {
            const std::optional<double> left = numberIn(in.test, column("BFLAx", a));
            const std::optional<double> right = numberIn(in.test, column("BFRAx", a));
            // The imbalance is computed only when both forces are stored. The forces are cut to
            // whole newtons before brakeImbalance, so 1200.7 counts as 1200.
            const std::optional<double> imbalance =
                left && right
                    ? std::optional<double>(brakeImbalance(static_cast<std::int32_t>(*left),
                                                           static_cast<std::int32_t>(*right)))
                    : std::nullopt;
            // measuredPart drops the shared leading zeros of the stored brake curves before the
            // picture is drawn.
            const std::string svg =
                curveSvg(measuredPart({seriesIn(in.test, column("BFLSerialAx", a)), leftColour},
                                      {seriesIn(in.test, column("BFRSerialAx", a)), rightColour}),
                         40, 9);
            // The result cell comes from axleImbalanceVerdict on the stored row and axle, not from
            // the imbalance shown in this row's cell.
            out += "<tr data-item=\"brake-" + std::to_string(a) + "\"><td>" + std::to_string(a) +
                   "</td>" + cell(whole(left)) + cell(whole(right)) + cell(oneDecimal(imbalance)) +
                   cell(limit) + cell(whole(numberIn(in.test, column("ResLAx", a)))) +
                   cell(whole(numberIn(in.test, column("ResRAx", a)))) +
                   cell(oneDecimal(numberIn(in.test, column("opBEffAx", a)))) +
                   cell(whole(numberIn(in.test, column("PFLAx", a)))) +
                   cell(whole(numberIn(in.test, column("PFRAx", a)))) +
                   judged(axleImbalanceVerdict(in.test, a)) + "<td class=\"curve\">" +
                   (svg.empty() ? missingValue : svg) + "</td></tr>";
        }
        out += "</table></section>\n";
    }

    // name is inserted as it is, so callers pass text that is already escaped, as setting()
    // returns it. minimum is rounded to a whole percent for its limit cell.
    void vehicleCheck(const char* item, const std::string& name, const VehicleBrakeCheck& check,
                      double minimum) {
        out +=
            std::string("<tr data-item=\"") + item + "\"><td>" + name + "</td>" +
            cell(whole(check.force)) + cell(whole(check.weight)) + cell(oneDecimal(check.percent)) +
            cell("&ge; " + std::to_string(std::lround(minimum))) + judged(check.verdict) + "</tr>";
    }

    void vehicleChecks() {
        const ReportSettings& s = controlSettings.report;
        out += "<section><h2>" + setting(s.vehicleChecks) + "</h2><table><tr><th></th><th>" +
               setting(s.serviceBrake) + " / " + setting(s.parkBrake) + " (N)</th><th>" +
               setting(s.axleLoad) + " (kg)</th><th>" + setting(s.value) + " (%)</th><th>" +
               setting(s.limit) + " (%)</th><th>" + setting(s.result) + "</th></tr>";
        // The service and park checks each add one judged row, so both count toward the overall
        // verdict.
        vehicleCheck("vehicle-service", setting(s.vehicleService),
                     vehicleServiceBrakeCheck(in.test, axles), serviceBrakeMinimum);
        vehicleCheck("vehicle-park", setting(s.vehiclePark), vehicleParkBrakeCheck(in.test, axles),
                     parkBrakeMinimum);
        out += "</table></section>\n";
    }
};

} // namespace

// Each call builds a fresh Report, so the verdicts of one report never reach another.
std::string inspectionReportHtml(const ReportInputs& inputs) {
    return Report(inputs).html();
}

} // namespace inspline
