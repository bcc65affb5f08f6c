#include "tools/linesim/scenario.h"

#include <charconv>
#include <fstream>
#include <map>
#include <sstream>

namespace linesim {
namespace {

constexpr unsigned largestRaw = 9999;

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// A section being read: its keys with the line each was given on.
struct Section {
    std::string name;
    int line = 0;
    std::map<std::string, std::pair<std::string, int>> values;
};

class Reader {
public:
    explicit Reader(std::string source) : source_(std::move(source)) {}

    [[noreturn]] void fail(int line, const std::string& reason) const {
        throw ScenarioError(source_ + ":" + std::to_string(line) + ": " + reason);
    }

    // Takes a key out of its section, so that what is left over at the end is unknown.
    std::pair<std::string, int> take(Section& section, const std::string& key) const {
        auto found = section.values.extract(key);
        if (found.empty())
            fail(section.line, "[" + section.name + "] lacks \"" + key + "\"");
        return found.mapped();
    }

    unsigned raw(Section& section, const std::string& key) const {
        const auto [text, line] = take(section, key);
        return rawNumber(key, text, line);
    }

    RawPair pair(Section& section, const std::string& key) const {
        const auto [text, line] = take(section, key);
        std::istringstream words(text);
        std::string left, right, extra;
        if (!(words >> left >> right) || (words >> extra))
            fail(line,
                 "\"" + key + "\" takes two raw readings, left and right, not \"" + text + "\"");
        return {rawNumber(key, left, line), rawNumber(key, right, line)};
    }

    void finish(const Section& section) const {
        if (!section.values.empty()) {
            const auto& [key, value] = *section.values.begin();
            fail(value.second, "unknown key \"" + key + "\" in [" + section.name + "]");
        }
    }

private:
    unsigned rawNumber(const std::string& key, const std::string& text, int line) const {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc{} || end != text.data() + text.size() || value > largestRaw)
            fail(line, "\"" + key + "\" takes raw readings from 0 to " +
                           std::to_string(largestRaw) + ", not \"" + text + "\"");
        return value;
    }

    std::string source_;
};

} // namespace

Scenario parseScenario(std::istream& text, const std::string& source) {
    Reader reader(source);
    std::vector<Section> sections;
    std::string line;
    int lastLine = 1;
    for (int number = 1; std::getline(text, line); ++number) {
        lastLine = number;
        line = trimmed(line);
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            if (line.back() != ']')
                reader.fail(number, "a section header ends in ']'");
            sections.push_back({trimmed(line.substr(1, line.size() - 2)), number, {}});
            if (sections.back().name != "vehicle" && sections.back().name != "zero" &&
                sections.back().name != "axle")
                reader.fail(number, "unknown section [" + sections.back().name + "]");
            continue;
        }
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            reader.fail(number, "expected \"key = value\" or a [section]");
        if (sections.empty())
            reader.fail(number, "a key before the first [section]");
        const std::string key = trimmed(line.substr(0, equals));
        const std::string value = trimmed(line.substr(equals + 1));
        if (key.empty() || value.empty())
            reader.fail(number, "expected \"key = value\" with both sides given");
        if (!sections.back().values.emplace(key, std::pair{value, number}).second)
            reader.fail(number, "\"" + key + "\" given twice in [" + sections.back().name + "]");
    }
    if (text.bad())
        throw ScenarioError(source + ": cannot be read");

    Scenario scenario;
    bool hasVehicle = false, hasZero = false;
    for (Section& section : sections) {
        if (section.name == "vehicle") {
            if (hasVehicle)
                reader.fail(section.line, "[vehicle] given twice");
            hasVehicle = true;
            scenario.plate = reader.take(section, "plate").first;
        } else if (section.name == "zero") {
            if (hasZero)
                reader.fail(section.line, "[zero] given twice");
            hasZero = true;
            scenario.zero.sideSlip = reader.raw(section, "side_slip");
            scenario.zero.brake = reader.pair(section, "brake");
            scenario.zero.weigh = reader.pair(section, "weigh");
        } else {
            Axle axle;
            axle.load = reader.pair(section, "load");
            axle.sideSlip = reader.raw(section, "side_slip");
            scenario.axles.push_back(axle);
        }
        reader.finish(section);
    }
    if (!hasVehicle)
        reader.fail(lastLine, "no [vehicle] section");
    if (!hasZero)
        reader.fail(lastLine, "no [zero] section");
    if (scenario.axles.size() < 2)
        reader.fail(lastLine, "a vehicle has at least two [axle] sections");
    return scenario;
}

Scenario loadScenario(const std::filesystem::path& path) {
    std::ifstream file(path);
    if (!file)
        throw ScenarioError(path.string() + ": cannot be opened");
    return parseScenario(file, path.string());
}

} // namespace linesim
