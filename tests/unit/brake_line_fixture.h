#pragma once

#include "comm/line_controller.h"
#include "config/control_settings.h"
#include "config/number_text.h"
#include "config/registry_settings.h"
#include "core/line_forms.h"
#include "core/main_form.h"
#include "line/booked_test.h"
#include "line/plan_advance.h"
#include "line/session_state.h"
#include "platform/application.h"
#include "pseudo_terminal.h"
#include "results_database_fixture.h"
#include "station_windows/brake_form.h"
#include "stations/brake_forces.h"

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace inspline {

// The line headless on a results database, with the line controller board on a
// pseudo-terminal as COM3, the booked vehicle "O'NEIL" with axle loads of 1000 and 800 kg in
// its workdata row, guidance text n reading "t<n>", and brake channels that read their raw
// values in N (zeros 0, scale 9050).
class BrakeLine : public ResultsDatabaseTest {
protected:
    // The vehicle's row refuses every update: a view reads as the row did but takes none.
    // Then one service-brake run of axle 1 stores its result.
    void refuseVehicleRowAndBrakeAxle1() {
        raw().execute("alter table workdata rename to workdata_kept");
        raw().execute("create view workdata as select * from workdata_kept");
        services.messageBoxes.clear();
        plan({9});
        enter(9);
        toBraking({40, 30});
        brake({{3000, 2900}});
    }

    void SetUp() override {
        ResultsDatabaseTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        const std::string connection = controlSettings.database.connection;
        services.memoryRegistry.writeString("Dorvex", "MEGA128_1", "COM3");
        app = std::make_unique<platform::Application>("inspline");
        createLineForms(*app);
        main = MainForm;
        controlSettings.database.connection = connection;
        controlSettings.report.folder = (dir.path() / "reports").string();
        closeResultsDatabase();

        for (std::size_t n = 1; n < controlSettings.guidance.texts.size(); ++n) {
            controlSettings.guidance.texts[n] = "t" + std::to_string(n);
        }
        registrySettings.BScaleL = registrySettings.BScaleR = 9050;
        MainForm->lineSession.zeros.brakeLeft = MainForm->lineSession.zeros.brakeRight = 0;
        registrySettings.adjratio = 0;
        MainForm->bookedTest.plate = "O'NEIL";
        MainForm->bookedTest.testTime = {2026, 3, 14, 9, 26, 53, 0};
        MainForm->bookedTest.parkBrakeAxles = 0b11;
        MainForm->bookedTest.loads.axle = {0, 1000, 800, 0, 0, 0, 0};
        setAxleCount("2");
        runStatement("insert into workdata(\"RegisterNumber\",\"TestDateTime\",\"AxleWeight1\","
                     "\"AxleWeight2\") values('O''NEIL','2026-03-14 09:26:53',1000,800)");
    }

    void TearDown() override {
        app.reset();
        ResultsDatabaseTest::TearDown();
    }

    // The axle count as booked.
    void setAxleCount(const std::string& text) {
        MainForm->bookedTest.axleCount = wholeNumber(text);
    }

    // The test plan of a booked test with these station positions.
    static void plan(const std::vector<std::int32_t>& positions) {
        MainForm->bookedTest.plan.fill(0);
        MainForm->bookedTest.plan[endPos] = 1;
        MainForm->bookedTest.plan[noTestPos] = 1;
        for (std::int32_t pos : positions) {
            MainForm->bookedTest.plan[pos] = 1;
        }
    }
    // The plan advances into pos.
    static void enter(std::int32_t pos) {
        MainForm->lineSession.position = pos - 1;
        advanceStep();
    }

    void arrive(const std::string& bytes) {
        std::vector<std::uint8_t>& pending = main->controller.reader()->rxPending;
        pending.insert(pending.end(), bytes.begin(), bytes.end());
        services.sendMessage(*main, deviceArrival, 0, 3);
    }
    void line(const std::string& text) { arrive(text + "\n"); }
    static std::string value(ForcePair forces) {
        char text[16];
        std::snprintf(text, sizeof text, "B%04d%04d", forces.left, forces.right);
        return text;
    }
    void tick(int times = 1) { platform::HeadlessServices::fire(main->sequencerTimer, times); }
    // The next count commands the board received.
    std::string sent(std::size_t count) { return board.receive(count); }

    // From the entry to the braking phase: the wheels on the rollers, the spin-up of
    // startResAfter readings and, at a service brake, the rolling resistance with one reading
    // of resistance on each tick.
    void toBraking(ForcePair resistance = {}) {
        line("BO");
        for (std::int32_t i = 0; i < controlSettings.timing.spinUpReadings; ++i) {
            line(value({}));
        }
        while (bform->promptLabel.caption().rfind(controlSettings.guidance.text(Guidance::dragTest),
                                                  0) == 0) {
            line(value(resistance));
            tick();
        }
    }
    // Whether the station waits for the board's readings: from the wheels on the rollers to
    // the end of braking.
    bool measuring() { return main->stations.at(MainForm->lineSession.position).streaming(); }
    // One reading on each tick while braking lasts, the readings given first, then the last
    // one again; returns the ticks it took.
    int brake(std::initializer_list<ForcePair> readings) {
        int ticks = 0;
        ForcePair last{};
        for (ForcePair forces : readings) {
            line(value(forces));
            tick();
            ++ticks;
            last = forces;
        }
        while (measuring()) {
            line(value(last));
            tick();
            ++ticks;
        }
        return ticks;
    }

    PortFolder folder;
    PseudoTerminal board{folder, "com3"};
    std::unique_ptr<platform::Application> app;
    TMainForm* main = nullptr;
};

} // namespace inspline
