/*
 * Compares the workdata and wastebook rows in the database with what each vehicle's own result
 * statements set, and fills StoredRowsFindings. The Checker first indexes every booked plate with
 * its line and record. table then groups a table's rows by plate and takes, for each vehicle, the
 * row of its booked test time. It checks each column that the vehicle's line stores: an empty one
 * goes to notWhole, and a value unlike the vehicle's own goes to notOwn, together with the other
 * vehicles whose statements set those same values. checkStoredRows reads both tables whole and
 * runs the same checks on each.
 */
#include "tools/bench/stored_rows_check.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <set>

namespace inspline {

namespace {

// How many of the other vehicles whose values a row holds are named before the rest are summed up
// as "and N more".
constexpr std::size_t writersNamed = 3;

// Where a plate was booked: its line's index in the list given to checkStoredRows, and a pointer
// into that list, so the list must outlive the Checker.
struct Owner {
    std::size_t line;
    const VehicleRecord* vehicle;
};

// Numbers compare by value: the server may write 1.50 for the 1.5 the line sent.
bool sameValue(const std::string& stored, const std::string& set) {
    if (stored == set) {
        return true;
    }
    char* storedEnd = nullptr;
    char* setEnd = nullptr;
    // Both texts must parse wholly as numbers, or the end pointer stops short of the terminator
    // and they count as different. The tolerance is relative above 1 and absolute below it: 1.50
    // and 1.5 match, and so do 0.1 and 0.1000000001, which differ by 1e-10.
    const double a = std::strtod(stored.c_str(), &storedEnd);
    const double b = std::strtod(set.c_str(), &setEnd);
    return !stored.empty() && !set.empty() && *storedEnd == '\0' && *setEnd == '\0' &&
           std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b));
}

// Keeps report lines short: any value over 24 characters becomes its first 21 characters plus
// three dots, so the result is never longer than 24.
std::string shortened(const std::string& value) {
    return value.size() <= 24 ? value : value.substr(0, 21) + "...";
}

class Checker {
public:
    Checker(const std::vector<std::vector<VehicleRecord>>& lines, StoredRowsFindings& findings)
        : lines_(lines), findings_(findings) {
        for (std::size_t line = 0; line < lines.size(); ++line) {
            for (const VehicleRecord& v : lines[line]) {
                // The first booking of a plate owns it; a second one is reported, and its record
                // is never checked, though it still counts in vehicles.
                if (!owners_.emplace(v.plate, Owner{line, &v}).second) {
                    findings_.notOwn.push_back(v.plate + ": booked twice");
                }
                ++findings_.vehicles;
            }
        }
    }

    void table(const std::string& name, const std::vector<DbRow>& rows, DbRow VehicleRecord::*set) {
        // The columns each line's stations store: those of any of its vehicles.
        std::vector<std::set<std::string>> stored(lines_.size());
        // A column counts for a line as soon as any of its vehicles set it, so a vehicle whose
        // statements missed that column is still expected to hold it.
        for (const auto& [plate, owner] : owners_) {
            for (const auto& [column, value] : owner.vehicle->*set) {
                stored[owner.line].insert(column);
            }
        }
        std::map<std::string, std::vector<const DbRow*>> byPlate;
        for (const DbRow& row : rows) {
            const std::string& plate = valueOf(row, "RegisterNumber");
            // A row whose plate no vehicle booked is reported and left out of the grouping.
            if (!owners_.contains(plate)) {
                findings_.notOwn.push_back(name + ": a row of no vehicle of the run, plate '" +
                                           plate + "'");
                continue;
            }
            byPlate[plate].push_back(&row);
        }
        for (const auto& [plate, owner] : owners_) {
            const VehicleRecord& v = *owner.vehicle;
            const DbRow* own = nullptr;
            // Only the first row with the booked test time becomes the vehicle's own; a second row
            // with that time is reported as a further row, like any row of another time.
            for (const DbRow* row : byPlate[plate]) {
                if (valueOf(*row, "TestDateTime") == v.testTime && own == nullptr) {
                    own = row;
                } else {
                    findings_.notOwn.push_back(
                        name + " " + plate + ": a further row, of test time '" +
                        valueOf(*row, "TestDateTime") + "' (booked " + v.testTime + ")");
                }
            }
            if (own == nullptr) {
                findings_.notWhole.push_back(name + " " + plate + ": no row of its test time " +
                                             v.testTime);
                continue;
            }
            std::string foreign;
            std::size_t foreignCount = 0;
            std::optional<std::set<std::string>> writers;
            for (const std::string& column : stored[owner.line]) {
                const auto setValue = (v.*set).find(column);
                // An empty stored column counts as a loss whether or not this vehicle set it; the
                // added note says which case it is.
                if (isNull(*own, column)) {
                    findings_.notWhole.push_back(
                        name + " " + plate + ": " + column + " is empty" +
                        (setValue == (v.*set).end()
                             ? " (its line stores it, this vehicle's statements did not)"
                             : ""));
                    continue;
                }
                ++findings_.values;
                const std::string& held = valueOf(*own, column);
                // A column this vehicle never set is only counted, not compared, because it has no
                // value of its own to compare against.
                if (setValue == (v.*set).end() || sameValue(held, *setValue->second)) {
                    continue;
                }
                // Every differing column is counted, but only the first two are spelled out.
                if (++foreignCount <= 2) {
                    foreign += (foreign.empty() ? "" : ", ") + column + " holds " +
                               shortened(held) + " where it set " + shortened(*setValue->second);
                }
                // Narrows the possible writers column by column.
                writtenBy(set, column, held, plate, writers);
            }
            if (foreignCount > 0) {
                std::string whose;
                std::size_t named = 0;
                for (const std::string& writer : writers.value_or(std::set<std::string>())) {
                    if (++named <= writersNamed) {
                        whose += (whose.empty() ? "" : ", ") + writer + " (test time " +
                                 owners_.at(writer).vehicle->testTime + ")";
                    }
                }
                // named counts every writer, so with five writers three are named and " and 2
                // more" follows.
                if (named > writersNamed) {
                    whose += " and " + std::to_string(named - writersNamed) + " more";
                }
                findings_.notOwn.push_back(
                    name + " " + plate + " (test time " + v.testTime +
                    "): " + std::to_string(foreignCount) + " values not its own: " + foreign +
                    (whose.empty() ? std::string() : "; the values of " + whose));
            }
        }
    }

private:
    // The other vehicles whose statements set the value a row holds; over several columns,
    // those that set every one of them.
    void writtenBy(DbRow VehicleRecord::*set, const std::string& column, const std::string& held,
                   const std::string& plate, std::optional<std::set<std::string>>& writers) const {
        // On the first differing column, writers is unset and every other plate with the same
        // value qualifies; on later columns, only plates already in the set can stay. The result
        // is therefore the intersection over all differing columns, and once the set is empty it
        // stays empty.
        std::set<std::string> found;
        for (const auto& [otherPlate, owner] : owners_) {
            const DbRow& values = owner.vehicle->*set;
            const auto value = values.find(column);
            if (otherPlate != plate && value != values.end() && sameValue(held, *value->second) &&
                (!writers || writers->contains(otherPlate))) {
                found.insert(otherPlate);
            }
        }
        writers = std::move(found);
    }

    const std::vector<std::vector<VehicleRecord>>& lines_;
    StoredRowsFindings& findings_;
    std::map<std::string, Owner> owners_;
};

} // namespace

StoredRowsFindings checkStoredRows(OdbcConnection& db,
                                   const std::vector<std::vector<VehicleRecord>>& lines) {
    StoredRowsFindings findings;
    Checker checker(lines, findings);
    // The row limit is the largest size_t, so every row of each table is read into memory.
    constexpr std::size_t all = std::numeric_limits<std::size_t>::max();
    checker.table("workdata", db.query("select * from workdata", {}, all),
                  &VehicleRecord::workdata);
    checker.table("wastebook", db.query("select * from wastebook", {}, all),
                  &VehicleRecord::wastebook);
    return findings;
}

} // namespace inspline
