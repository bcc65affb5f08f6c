/*
 * Reads a day file into its vehicles. Each line is cut at "#" and trimmed of blanks, and names a
 * scenario file that is loaded relative to the folder; any load error is thrown again with the
 * day's name and line number in front.
 */
#include "tools/linesim/day.h"

#include <fstream>

namespace linesim {
namespace {

// A line of blanks only gives an empty string; otherwise both ends are cut, so " a \r" gives "a".
std::string trimmed(const std::string& text) {
    constexpr const char* blanks = " \t\r";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

} // namespace

std::vector<DayVehicle> parseDay(std::istream& text, const std::string& source,
                                 const std::filesystem::path& folder) {
    std::vector<DayVehicle> day;
    std::string line;
    // number counts every line, blank or comment, so an error points at the file's own line.
    for (int number = 1; std::getline(text, line); ++number) {
        const std::string name = trimmed(line.substr(0, line.find('#')));
        if (name.empty())
            continue;
        try {
            // With std::filesystem's operator/, an absolute name replaces folder entirely.
            day.push_back({name, loadScenario(folder / name)});
        } catch (const ScenarioError& error) {
            throw ScenarioError(source + ":" + std::to_string(number) + ": " + error.what());
        }
    }
    // Only bad() is an error: the fail state that getline sets at the end of the text ends the
    // loop normally.
    if (text.bad())
        throw ScenarioError(source + ": cannot be read");
    if (day.empty())
        throw ScenarioError(source + ": names no scenario");
    return day;
}

std::vector<DayVehicle> loadDay(const std::filesystem::path& path) {
    std::ifstream file(path);
    if (!file)
        throw ScenarioError(path.string() + ": cannot be opened");
    // A bare file name has an empty parent path, so its scenarios resolve against the working
    // directory.
    return parseDay(file, path.string(), path.parent_path());
}

} // namespace linesim
