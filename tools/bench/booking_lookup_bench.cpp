// Lookups of the booking window against a vehicledata table of many generated vehicles: the
// prefix lookup made on each keystroke of the plate (from its fifth character on) and the
// three exact lookups of the start button (model, owner, plate). Prints p50 and p99 of each.
// Usage: booking_lookup_bench CONNECTION SCHEMA.sql [VEHICLES] [SAMPLES]
// CONNECTION is an ODBC connection text whose database the command fills afresh with the
// tables of SCHEMA.sql (sqlite.sql or postgresql.sql).

#include "config/control_settings.h"
#include "db/odbc_connection.h"
#include "db/results_database.h"
#include "platform/exception.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace inspline {
namespace {

// Vehicle i gets model i % 500 and owner i % 50000, so with the default 1,000,000 vehicles each
// model is shared by 2000 vehicles and each owner by 20.
constexpr int models = 500;
constexpr int owners = 50000;

// The DDL without its comment lines, which the SQLite driver would take for statements.
std::string ddl(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        throw platform::Exception("cannot read " + path);
    }
    std::string text;
    for (std::string line; std::getline(in, line);) {
        // Only lines beginning with "--" in the first column are dropped; an indented comment or
        // one after a statement stays in the text.
        if (line.rfind("--", 0) != 0) {
            text += line + '\n';
        }
    }
    return text;
}

// Plates "AB-0000001" ... with two letters spread over the alphabet, unique by their number.
std::string plateOf(long i) {
    char text[16];
    // Matches the plates the fill statements generate: for i = 1, 'A' + 31 % 26 gives 'F' and 'A'
    // + 17 % 23 gives 'R', so "FR-0000001". The second letter only runs from A to W.
    std::snprintf(text, sizeof text, "%c%c-%07ld", static_cast<char>('A' + (i * 31) % 26),
                  static_cast<char>('A' + (i * 17) % 23), i);
    return text;
}

void fill(OdbcConnection& db, long vehicles) {
    // The SQLite branch builds the numbers 1 to vehicles with a recursive common table expression
    // and pads with substr of the last seven characters. The other branch uses generate_series and
    // lpad. Both give the same plates, owners and models.
    const bool sqlite = db.dbmsName() == "SQLite";
    if (sqlite) {
        db.execute("with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
                   std::to_string(vehicles) +
                   ") insert into vehicledata(\"RegisterNumber\",\"Owner\",\"Model\") select "
                   "char(65 + (i * 31) % 26) || char(65 + (i * 17) % 23) || '-' || "
                   "substr('0000000' || i, -7), 'OWNER ' || (i % " +
                   std::to_string(owners) + "), 'MODEL ' || (i % " + std::to_string(models) +
                   ") from n");
        // There is one model row per distinct model, so at most 500 rows, and fewer when vehicles
        // is under 500.
        db.execute("insert into vehiclemodel(\"Model\",\"AxleNumber\") select distinct "
                   "\"Model\", 2 from vehicledata");
        // Refreshes the planner statistics so that the timed lookups are planned against the
        // filled table.
        db.execute("analyze");
    } else {
        db.execute("insert into vehicledata(\"RegisterNumber\",\"Owner\",\"Model\") select "
                   "chr(65 + (i * 31) % 26) || chr(65 + (i * 17) % 23) || '-' || "
                   "lpad(i::text, 7, '0'), 'OWNER ' || (i % " +
                   std::to_string(owners) + "), 'MODEL ' || (i % " + std::to_string(models) +
                   ") from generate_series(1, " + std::to_string(vehicles) + ") as i");
        db.execute("insert into vehiclemodel(\"Model\",\"AxleNumber\") select distinct "
                   "\"Model\", 2 from vehicledata");
        db.execute("analyze");
    }
}

struct Figures {
    double p50;
    double p99;
};

// The vector is taken by value, so sorting leaves the caller's samples in their order.
Figures percentiles(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    const auto at = [&ms](double share) {
        // The index share × size is capped at the last element. With 2000 samples p50 is element
        // 1000 and p99 element 1980; with a single sample both are element 0.
        return ms[std::min(ms.size() - 1, static_cast<std::size_t>(share * ms.size()))];
    };
    return {at(0.50), at(0.99)};
}

double timed(const std::function<void()>& lookup) {
    const auto start = std::chrono::steady_clock::now();
    lookup();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

void print(const char* what, const std::vector<double>& ms) {
    const Figures f = percentiles(ms);
    std::printf("%-34s p50 %7.3f ms  p99 %7.3f ms  (%zu lookups)\n", what, f.p50, f.p99, ms.size());
}

int run(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: booking_lookup_bench CONNECTION SCHEMA.sql [VEHICLES] [SAMPLES]\n";
        return 2;
    }
    // atol and atoi give 0 for text that is not a number, which the check below rejects.
    const long vehicles = argc > 3 ? std::atol(argv[3]) : 1000000;
    const int samples = argc > 4 ? std::atoi(argv[4]) : 2000;
    if (vehicles < 1 || samples < 1) {
        std::cerr << "booking_lookup_bench: VEHICLES and SAMPLES must be positive\n";
        return 2;
    }
    setControlSettingsDefaults();
    controlSettings.charsets.input = 0;
    controlSettings.database.connection = argv[1];
    {
        // The braces end this connection before the timing starts.
        OdbcConnection db(controlSettings.database.connection);
        std::printf("%s, %ld vehicles: filling...\n", db.dbmsName().c_str(), vehicles);
        const auto start = std::chrono::steady_clock::now();
        // All five tables are dropped so that the DDL can create them afresh, but only the first
        // two are filled.
        for (const char* table :
             {"vehicledata", "vehiclemodel", "workdata", "wastebook", "sealbook"}) {
            db.execute(std::string("drop table if exists ") + table);
        }
        db.execute(ddl(argv[2]));
        fill(db, vehicles);
        std::printf(
            "filled in %.1f s\n",
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }

    // The fixed seed draws the same vehicles on every run, so runs on different databases or
    // schemas can be compared.
    std::mt19937 random(7);
    std::uniform_int_distribution<long> vehicle(1, vehicles);
    std::vector<double> keystrokes, model, owner, plate, click;
    for (int s = 0; s < samples; ++s) {
        const long i = vehicle(random);
        const std::string typed = plateOf(i);
        // What the plate box looks up as the operator types it, fifth character on.
        for (std::size_t n = 5; n <= typed.size(); ++n) {
            keystrokes.push_back(timed(
                [&] { findRowByPrefix("vehicledata", "RegisterNumber", typed.substr(0, n)); }));
        }
        const double m =
            timed([&] { findRow("vehiclemodel", "Model", "model " + std::to_string(i % models)); });
        const double o =
            timed([&] { findRow("vehicledata", "Owner", "owner " + std::to_string(i % owners)); });
        const double p = timed([&] { findRow("vehicledata", "RegisterNumber", typed); });
        model.push_back(m);
        owner.push_back(o);
        plate.push_back(p);
        // The start button makes the three lookups one after another, so their sum is the wait for
        // one click.
        click.push_back(m + o + p);
    }
    print("prefix lookup per keystroke", keystrokes);
    print("start button: model", model);
    print("start button: owner", owner);
    print("start button: plate", plate);
    print("start button: the three together", click);
    closeResultsDatabase();
    return 0;
}

} // namespace
} // namespace inspline

int main(int argc, char** argv) {
    using namespace inspline;
    try {
        return run(argc, argv);
    } catch (const platform::Exception& e) {
        std::cerr << "booking_lookup_bench: " << e.message() << '\n';
        return 1;
    }
}
