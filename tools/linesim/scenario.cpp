/*
 * Parses a sectioned "key = value" text into a Scenario and rejects anything the simulated rig
 * could not play. readSections splits the text into sections, keeping each key's line number.
 * parseScenario then hands each section to its reader, which takes keys out through Reader, and
 * Reader::finish rejects whatever is left. After every section has been read, required sections
 * and axles are checked. checkReadings then converts each value through the zero readings and
 * scale factors to confirm the board's readings can carry it. Every error is a ScenarioError
 * naming the source and the line.
 */
#include "tools/linesim/scenario.h"

#include "tools/linesim/raw_reading.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace linesim {
namespace {

// Four decimal digits per reading in a value line.
constexpr int largestRaw = 9999;

// Strips spaces, tabs and carriage returns at both ends, so CRLF text reads like LF; a blank line
// gives "".
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    // For "  ab " first is 2 and the last kept character is 3, so the length is 3 - 2 + 1 = 2.
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// A section being read: its keys with the line each was given on.
struct Section {
    std::string name;
    // The header's line, where an error about a missing key points.
    int line = 0;
    // std::map keeps keys sorted, so leftover keys are reported in alphabetical order, not file
    // order.
    std::map<std::string, std::pair<std::string, int>> values;
};

// Keeps only the source name for messages. Every reading method removes its key from the section,
// parses it and throws ScenarioError at that key's line on bad text.
class Reader {
public:
    explicit Reader(std::string source) : source_(std::move(source)) {}

    // Marked noreturn so callers such as word need no return after it; the message reads
    // "source:line: reason".
    [[noreturn]] void fail(int line, const std::string& reason) const {
        throw ScenarioError(source_ + ":" + std::to_string(line) + ": " + reason);
    }

    // Takes a key out of its section, so that what is left over at the end is unknown.
    std::pair<std::string, int> take(Section& section, const std::string& key) const {
        // extract removes the node, so a key can be taken only once; an empty handle means the key
        // is absent, reported at the section header.
        auto found = section.values.extract(key);
        if (found.empty())
            fail(section.line, "[" + section.name + "] lacks \"" + key + "\"");
        return found.mapped();
    }

    // Only looks, leaving the key in place; used to make a key optional before taking it.
    bool has(const Section& section, const std::string& key) const {
        return section.values.contains(key);
    }

    int raw(Section& section, const std::string& key) const {
        return number(section, key, 0, largestRaw, "raw readings");
    }

    Pair rawPair(Section& section, const std::string& key) const {
        return pair(section, key, 0, largestRaw, "raw readings");
    }

    int number(Section& section, const std::string& key, int least, int most,
               const std::string& what) const {
        const auto [text, line] = take(section, key);
        return whole(key, text, line, least, most, what);
    }

    Pair pair(Section& section, const std::string& key, int least, int most,
              const std::string& what) const {
        const auto [text, line] = take(section, key);
        std::istringstream words(text);
        std::string left, right, extra;
        // Needs exactly two whitespace-separated words: "1" and "1 2 3" both fail.
        if (!(words >> left >> right) || (words >> extra))
            fail(line,
                 "\"" + key + "\" takes two " + what + ", left and right, not \"" + text + "\"");
        return {whole(key, left, line, least, most, what),
                whole(key, right, line, least, most, what)};
    }

    // A decimal with at most `places` digits after the point, as a whole number of its last
    // place: "-2.5" with one place is -25.
    int decimal(Section& section, const std::string& key, int places, double most,
                const std::string& what) const {
        const auto [text, line] = take(section, key);
        double value = 0;
        // Accepts a leading '-' but neither '+' nor spaces, and the whole text must be consumed.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        const auto point = text.find('.');
        // Counts characters after the point: "2.25" with one place leaves 2 > 1 and fails.
        const bool tooFine =
            point != std::string::npos && text.size() - point - 1 > static_cast<size_t>(places);
        // The limit applies to the absolute value, so side slip runs from -99.9 to 99.9.
        if (error != std::errc{} || end != text.data() + text.size() || tooFine ||
            std::fabs(value) > most)
            fail(line, "\"" + key + "\" takes " + what + ", not \"" + text + "\"");
        // lround absorbs binary error: 2.3 seconds times 1000 is just under 2300 as a double yet
        // gives 2300.
        return static_cast<int>(std::lround(value * std::pow(10, places)));
    }

    bool yesNo(Section& section, const std::string& key) const {
        const auto [text, line] = take(section, key);
        // Case matters: "Yes" fails.
        if (text != "yes" && text != "no")
            fail(line, "\"" + key + "\" takes yes or no, not \"" + text + "\"");
        return text == "yes";
    }

    std::string word(Section& section, const std::string& key,
                     const std::vector<std::string>& allowed) const {
        const auto [text, line] = take(section, key);
        for (const std::string& one : allowed)
            if (text == one)
                return text;
        std::string list;
        for (const std::string& one : allowed)
            list += (list.empty() ? "" : " or ") + one;
        fail(line, "\"" + key + "\" takes " + list + ", not \"" + text + "\"");
    }

    void finish(const Section& section) const {
        if (!section.values.empty()) {
            // One leftover key is enough to fail; the alphabetically first one is named, at its
            // own line.
            const auto& [key, value] = *section.values.begin();
            fail(value.second, "unknown key \"" + key + "\" in [" + section.name + "]");
        }
    }

private:
    int whole(const std::string& key, const std::string& text, int line, int least, int most,
              const std::string& what) const {
        int value = 0;
        // from_chars rejects signs other than '-', spaces and out-of-range text, so "+5" or
        // "99999999999" fail with the allowed range in the message.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc{} || end != text.data() + text.size() || value < least ||
            value > most)
            fail(line, "\"" + key + "\" takes " + what + " from " + std::to_string(least) + " to " +
                           std::to_string(most) + ", not \"" + text + "\"");
        return value;
    }

    std::string source_;
};

const std::vector<std::string> sectionNames{"vehicle", "line",  "zero",       "scale",
                                            "axle",    "brake", "calibration"};

std::vector<Section> readSections(std::istream& text, const Reader& reader, int& lastLine) {
    std::vector<Section> sections;
    std::string line;
    // Stays 1 for empty text, so errors about missing sections still name a line.
    lastLine = 1;
    for (int number = 1; std::getline(text, line); ++number) {
        lastLine = number;
        line = trimmed(line);
        // Only whole lines are comments; a '#' inside a value stays part of it.
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            // A lone "[" also fails here, since its last character is not ']'.
            if (line.back() != ']')
                reader.fail(number, "a section header ends in ']'");
            // The name is trimmed inside the brackets, so "[ axle ]" is the axle section; "[]"
            // then fails as unknown.
            sections.push_back({trimmed(line.substr(1, line.size() - 2)), number, {}});
            bool known = false;
            for (const std::string& name : sectionNames)
                known = known || sections.back().name == name;
            if (!known)
                reader.fail(number, "unknown section [" + sections.back().name + "]");
            continue;
        }
        // Split at the first '=', so a value may itself contain '='.
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            reader.fail(number, "expected \"key = value\" or a [section]");
        if (sections.empty())
            reader.fail(number, "a key before the first [section]");
        const std::string key = trimmed(line.substr(0, equals));
        const std::string value = trimmed(line.substr(equals + 1));
        if (key.empty() || value.empty())
            reader.fail(number, "expected \"key = value\" with both sides given");
        // Duplicates are refused only within one section; two [axle] sections may each give
        // "load".
        if (!sections.back().values.emplace(key, std::pair{value, number}).second)
            reader.fail(number, "\"" + key + "\" given twice in [" + sections.back().name + "]");
    }
    return sections;
}

void readLine(Section& section, const Reader& reader, LineSettings& line) {
    // Each key is optional and leaves the LineSettings default when absent.
    if (reader.has(section, "weigher"))
        line.plates = reader.word(section, "weigher", {"dedicated", "plates"}) == "plates";
    if (reader.has(section, "pace")) {
        // The key's line is read before pair takes the key out, since later errors about the pair
        // need it.
        const int paceLine = section.values.at("pace").second;
        const Pair pace = reader.pair(section, "pace", 1, 1000, "milliseconds");
        // Equal bounds are allowed and give a fixed pace: "pace = 15 15".
        if (pace.left > pace.right)
            reader.fail(paceLine, "\"pace\" takes the shortest time first");
        line.paceMin = pace.left;
        line.paceMax = pace.right;
    }
    if (reader.has(section, "noise"))
        line.noiseEvery = reader.number(section, "noise", 0, 1000, "a line count");
    if (reader.has(section, "split"))
        line.splitEvery = reader.number(section, "split", 0, 1000, "a line count");
    if (reader.has(section, "seed"))
        line.seed =
            static_cast<unsigned>(reader.number(section, "seed", 0, 1000000000, "a whole number"));
}

// The conversions divide by the scale factor, so every factor must be at least 1.
void readScale(Section& section, const Reader& reader, Scales& scale) {
    constexpr int most = 1000000;
    if (reader.has(section, "side_slip"))
        scale.sideSlip = reader.number(section, "side_slip", 1, most, "scale factors");
    if (reader.has(section, "brake"))
        scale.brake = reader.pair(section, "brake", 1, most, "scale factors");
    if (reader.has(section, "weigh"))
        scale.weigh = reader.pair(section, "weigh", 1, most, "scale factors");
}

Axle readAxle(Section& section, const Reader& reader) {
    Axle axle;
    // A wheel load in kg from 0 to 20000, required for each axle.
    axle.load = reader.pair(section, "load", 0, 20000, "wheel loads in kg");
    if (reader.has(section, "side_slip"))
        axle.sideSlip = reader.decimal(section, "side_slip", 1, 99.9, "m/km with one decimal");
    if (reader.has(section, "absorption"))
        axle.absorption = reader.pair(section, "absorption", 1, 100, "per cent");
    return axle;
}

BrakeRun readBrake(Section& section, const Reader& reader, int axles) {
    BrakeRun run;
    // axles counts every [axle] section in the file, including those after this [brake].
    run.axle = reader.number(section, "axle", 1, axles, "an axle number");
    run.kind = reader.word(section, "kind", {"service", "park"}) == "park" ? BrakeKind::park
                                                                           : BrakeKind::service;
    constexpr int most = 99999;
    run.force = reader.pair(section, "force", 0, most, "forces in N");
    if (reader.has(section, "rise"))
        run.riseMilliseconds = reader.decimal(section, "rise", 3, 60, "seconds");
    if (reader.has(section, "resistance"))
        run.resistance = reader.pair(section, "resistance", 0, most, "forces in N");
    if (reader.has(section, "imbalance"))
        run.imbalance = reader.pair(section, "imbalance", 0, most, "forces in N");
    if (reader.has(section, "fails")) {
        // Taken before number removes the key; imbalance was read above, so the check holds
        // whatever order the keys had in the text.
        const int line = section.values.at("fails").second;
        run.fails = reader.number(section, "fails", 0, 100, "an attempt count");
        if (run.fails > 0 && !run.imbalance)
            reader.fail(line, "\"fails\" needs the \"imbalance\" forces");
    }
    if (reader.has(section, "stops"))
        run.stops = reader.number(section, "stops", 0, 100, "an attempt count");
    if (reader.has(section, "off_centre"))
        run.offCentre = reader.number(section, "off_centre", 0, 100, "an attempt count");
    if (reader.has(section, "leaves"))
        run.leaves = reader.yesNo(section, "leaves");
    if (reader.has(section, "unplug"))
        run.unplugMilliseconds = reader.decimal(section, "unplug", 3, 600, "seconds");
    if (reader.has(section, "unplug_after_result"))
        run.unplugAfterResultMilliseconds =
            reader.decimal(section, "unplug_after_result", 3, 600, "seconds");
    if (reader.has(section, "unplugged_for"))
        run.unpluggedMilliseconds = reader.decimal(section, "unplugged_for", 3, 600, "seconds");
    if (reader.has(section, "silent")) {
        const int line = section.values.at("silent").second;
        run.silenceMilliseconds = reader.decimal(section, "silent", 3, 600, "seconds");
        // Both unplug keys are read above, so either one beside "silent" is refused.
        if (run.unplugMilliseconds || run.unplugAfterResultMilliseconds)
            reader.fail(line, "\"silent\" and \"unplug\" are faults of different runs");
    }
    if (reader.has(section, "silent_for"))
        run.silentMilliseconds = reader.decimal(section, "silent_for", 3, 600, "seconds");
    return run;
}

CalibrationLoads readCalibration(Section& section, const Reader& reader) {
    // Every key is optional; an absent load stays unset and counts as zero in checkReadings.
    CalibrationLoads loads;
    if (reader.has(section, "brake"))
        loads.brake = reader.pair(section, "brake", 0, 99999, "forces in N");
    if (reader.has(section, "weigh"))
        loads.weigh = reader.pair(section, "weigh", 0, 99999, "loads in kg");
    if (reader.has(section, "side_slip"))
        loads.sideSlip = reader.number(section, "side_slip", -999, 999, "millimetres");
    if (reader.has(section, "after"))
        loads.afterMilliseconds = reader.decimal(section, "after", 3, 3600, "seconds");
    return loads;
}

// Every value must reach the program as a reading the board can send.
void checkReadings(const Scenario& scenario, const Reader& reader,
                   const std::vector<const Section*>& axleSections,
                   const std::vector<const Section*>& brakeSections, int calibrationLine) {
    // A raw reading must be non-negative and within the given digits.
    const auto fits = [](int raw, int most) { return raw >= 0 && raw <= most; };
    const ZeroReadings& zero = scenario.zero;
    const Scales& scale = scenario.scale;
    for (std::size_t i = 0; i < scenario.axles.size(); ++i) {
        const Axle& axle = scenario.axles[i];
        const int line = axleSections[i]->line;
        // Goes through weigherRaw, so a dedicated weigher puts the whole axle load on the left
        // channel.
        const Pair weigh = weigherRaw(scenario, axle.load);
        if (!fits(weigh.left, largestRaw) || !fits(weigh.right, largestRaw))
            reader.fail(line, "the weigher cannot read this axle's load at its scale");
        if (axle.sideSlip &&
            !fits(rawFor(*axle.sideSlip, zero.sideSlip, scale.sideSlip, sideSlipPer), largestRaw))
            reader.fail(line, "the side-slip plate cannot read this axle's side slip at its scale");
        if (axle.absorption) {
            // A dedicated weigher has no per-wheel channels to run a suspension test on.
            if (!scenario.line.plates)
                reader.fail(line, "a suspension run needs \"weigher = plates\" in [line]");
            // The suspension load is rest × (1 - depth × reach × turn), with depth below 1 because
            // absorption is at least 1 %, and reach and turn at most 1 in size. So it stays under
            // twice the static load, and checking 2 × load covers every short line.
            const Pair top{
                rawFor(2 * axle.load.left, zero.weigh.left, scale.weigh.left, weighPer),
                rawFor(2 * axle.load.right, zero.weigh.right, scale.weigh.right, weighPer)};
            if (!fits(top.left, largestSuspensionRaw) || !fits(top.right, largestSuspensionRaw))
                reader.fail(line, "a suspension run of this axle goes beyond the raw reading " +
                                      std::to_string(largestSuspensionRaw) +
                                      " of the short lines at this weigher scale");
        }
    }
    if (scenario.calibration) {
        const CalibrationLoads& loads = *scenario.calibration;
        // Absent loads become zero, so the zero readings themselves are checked too.
        const Pair brake = brakeRaw(scenario, loads.brake.value_or(Pair{}));
        const Pair weigh = calibrationWeigherRaw(scenario, loads.weigh.value_or(Pair{}));
        const int plate =
            rawFor(loads.sideSlip.value_or(0), zero.sideSlip, scale.sideSlip, plateMillimetrePer);
        if (!fits(brake.left, largestRaw) || !fits(brake.right, largestRaw) ||
            !fits(weigh.left, largestRaw) || !fits(weigh.right, largestRaw) ||
            !fits(plate, largestRaw))
            reader.fail(calibrationLine, "the stands cannot read these loads at their scale");
    }
    for (std::size_t i = 0; i < scenario.brakes.size(); ++i) {
        const BrakeRun& run = scenario.brakes[i];
        // Checks the peak force, the free-rolling resistance and, when given, the imbalance force;
        // an absent imbalance checks as zero force.
        for (const Pair& force : {run.force, run.resistance, run.imbalance.value_or(Pair{})}) {
            const Pair raw = brakeRaw(scenario, force);
            if (!fits(raw.left, largestRaw) || !fits(raw.right, largestRaw))
                reader.fail(brakeSections[i]->line,
                            "the brake tester cannot read these forces at its scale");
        }
    }
}

} // namespace

Scenario parseScenario(std::istream& text, const std::string& source) {
    Reader reader(source);
    int lastLine = 1;
    std::vector<Section> sections = readSections(text, reader, lastLine);
    // bad() marks a real read error, unlike the end-of-file failure that ends getline.
    if (text.bad())
        throw ScenarioError(source + ": cannot be read");

    Scenario scenario;
    std::map<std::string, int> seen;
    int axles = 0;
    // Counted first so a [brake] may name an axle whose section comes later.
    for (const Section& section : sections)
        axles += section.name == "axle" ? 1 : 0;
    std::vector<const Section*> axleSections, brakeSections;
    int calibrationLine = 0;
    for (Section& section : sections) {
        const bool once = section.name != "axle" && section.name != "brake";
        // seen counts each name, and only [axle] and [brake] may repeat.
        if (once && seen[section.name]++ > 0)
            reader.fail(section.line, "[" + section.name + "] given twice");
        if (section.name == "vehicle") {
            // The plate text is taken as it stands, with no format check.
            scenario.plate = reader.take(section, "plate").first;
        } else if (section.name == "line") {
            readLine(section, reader, scenario.line);
        } else if (section.name == "zero") {
            scenario.zero.sideSlip = reader.raw(section, "side_slip");
            scenario.zero.brake = reader.rawPair(section, "brake");
            scenario.zero.weigh = reader.rawPair(section, "weigh");
        } else if (section.name == "scale") {
            readScale(section, reader, scenario.scale);
        } else if (section.name == "axle") {
            scenario.axles.push_back(readAxle(section, reader));
            axleSections.push_back(&section);
        } else if (section.name == "brake") {
            scenario.brakes.push_back(readBrake(section, reader, axles));
            brakeSections.push_back(&section);
        } else {
            scenario.calibration = readCalibration(section, reader);
            calibrationLine = section.line;
        }
        // Any key the section's reader did not take is reported as unknown.
        reader.finish(section);
    }
    // Missing sections have no line of their own, so the last line of the text is named.
    if (seen["vehicle"] == 0)
        reader.fail(lastLine, "no [vehicle] section");
    if (seen["zero"] == 0)
        reader.fail(lastLine, "no [zero] section");
    // With at least two axles, front() below is valid.
    if (scenario.axles.size() < 2)
        reader.fail(lastLine, "a vehicle has at least two [axle] sections");
    // The side-slip run crosses the plate with the front axle.
    if (!scenario.axles.front().sideSlip)
        reader.fail(axleSections.front()->line, "the front axle lacks \"side_slip\"");
    // Runs after every section is read, so [zero] and [scale] apply wherever they stand in the
    // file.
    checkReadings(scenario, reader, axleSections, brakeSections, calibrationLine);
    return scenario;
}

Scenario loadScenario(const std::filesystem::path& path) {
    std::ifstream file(path);
    if (!file)
        throw ScenarioError(path.string() + ": cannot be opened");
    return parseScenario(file, path.string());
}

} // namespace linesim
