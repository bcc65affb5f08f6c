#pragma once

#include "config/control_settings.h"
#include "config/registry_settings.h"
#include "db/results_database.h"
#include "headless_line.h"
#include "line/booked_test.h"
#include "line/session_state.h"
#include "results_database_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace inspline {

// A headless line over a fresh SQLite results database whose driver writes every statement it
// is given to a trace file, so a test sees the exact texts and what they stored. The vehicle
// "AB123" has its workdata row and a wastebook row for its test time.
class StationFixture : public ResultsDatabaseTest {
protected:
    void SetUp() override {
        ResultsDatabaseTest::SetUp();
        const std::string connection = controlSettings.database.connection;
        std::filesystem::remove(std::filesystem::path(settingsDir()) / "results.refused");
        line.emplace(services); // the main window takes the connection from control.ini
        tracePath_ = (dir.path() / "statements.txt").string();
        controlSettings.database.connection = connection + ";Tracefile=" + tracePath_;
        controlSettings.report.folder = (dir.path() / "reports").string();
        MainForm->bookedTest.plate = "AB123";
        MainForm->bookedTest.testTime = {2026, 12, 12, 15, 30, 45, 0};
        raw().execute("insert into workdata(\"RegisterNumber\",\"TestDateTime\") "
                      "values('AB123','2026-12-12 15:30:45')");
        raw().execute("insert into wastebook(\"RegisterNumber\",\"TestDateTime\") "
                      "values('AB123','2026-12-12 15:30:45')");
        controlSettings.behaviour.recordHistory = false;
        // One raw step is one kg on both weighers, one 0.1 m/km on the plate.
        registrySettings.XScaleL = 1000;
        registrySettings.XScaleR = 1000;
        registrySettings.SScale = 100;
        registrySettings.Polarity = 1;
    }

    void TearDown() override {
        line.reset();
        ResultsDatabaseTest::TearDown();
    }

    // The statements the database refused, as the results folder keeps them.
    static std::string refusedResults() {
        return fileText((std::filesystem::path(settingsDir()) / "results.refused").string());
    }

    // The statement texts the program ran so far, in order, as runStatement was given them.
    // The database layer hands the driver the statements of a text one by one without their
    // ';', those of one text inside one transaction; each text is put together again from
    // them with a ';' after each statement.
    std::vector<std::string> statements() {
        closeResultsDatabase();
        std::ifstream trace(tracePath_);
        const std::string marker = "-- sqlite3_prepare_v2: ";
        std::vector<std::string> texts;
        bool inText = false;
        for (std::string l; std::getline(trace, l);) {
            if (l == "BEGIN TRANSACTION;") {
                texts.emplace_back();
                inText = true;
            } else if (l == "COMMIT TRANSACTION;") {
                inText = false;
            } else if (l.rfind(marker, 0) == 0) {
                if (!inText) {
                    texts.emplace_back();
                }
                texts.back() += l.substr(marker.size()) + ";";
            }
        }
        return texts;
    }

    // The vehicle's row of the table.
    DbRow stored(const std::string& table) {
        const std::vector<DbRow> rows =
            raw().query("select * from " + table + " where \"RegisterNumber\" = 'AB123'", {}, 2);
        EXPECT_EQ(rows.size(), 1u) << table;
        return rows.empty() ? DbRow{} : rows.front();
    }

    std::optional<HeadlessLine> line;

private:
    std::string tracePath_;
};

} // namespace inspline
