#include "tools/linesim/board.h"

#include "tests/unit/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace linesim;
using namespace std::chrono_literals;

// A car on plates with the default scale factors but for the weigher, and two brake runs.
Scenario car() {
    std::istringstream text(R"(
[vehicle]
plate = B-KX 4127
[line]
weigher = plates
[zero]
side_slip = 5012
brake = 120 118
weigh = 210 7
[scale]
weigh = 3500 3500
[axle]
load = 480 470
side_slip = -2.5
absorption = 62 58
[axle]
load = 380 390
[brake]
axle = 1
kind = service
force = 3100 3000
[brake]
axle = 1
kind = park
force = 1750 1700
)");
    return parseScenario(text, "car.ini");
}

// What the program reads back from a line, by its own rules.
struct Reading {
    char letter = 0;
    int first = 0;
    int second = 0;
};

std::optional<Reading> valueOf(const std::string& line) {
    if (line.size() < 9 ||
        !std::all_of(line.end() - 8, line.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const auto number = [&](std::size_t from) { return std::stoi(line.substr(from, 4)); };
    return Reading{line[line.size() - 9], number(line.size() - 8), number(line.size() - 4)};
}

int newtons(int raw, int zero) {
    return static_cast<int>((std::max(raw, zero) - zero) * 9050.0 / 10000);
}

struct Line {
    Clock::duration at; // since the scripted start
    std::string text;
};

// The program's side, scripted: commands go to the board at virtual times, and the lines it
// writes are collected with the virtual time at which they left.
class BoardScript : public ::testing::Test {
protected:
    void play(const Scenario& scenario,
              std::optional<std::filesystem::path> transcript = std::nullopt,
              std::vector<DayVehicle> day = {}) {
        board_ = std::make_unique<Board>(BoardSettings{
            scenario, transcript, [this](const std::string& slavePath) { plugged(slavePath); },
            std::move(day)});
        if (port_ >= 0)
            ::close(port_);
        openPort(board_->slavePath());
    }
    void openPort(const std::string& slavePath) {
        port_ = ::open(slavePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(port_, 0);
    }
    // The program's side follows the port: closed while it is unplugged, opened again by its
    // new path.
    void plugged(const std::string& slavePath) {
        plugEvents_.push_back({now_, slavePath});
        if (slavePath.empty()) {
            ::close(port_);
            port_ = -1;
        } else {
            openPort(slavePath);
        }
    }
    void TearDown() override {
        if (port_ >= 0)
            ::close(port_);
    }

    void send(const std::string& commands) {
        const auto bytes = reinterpret_cast<const std::uint8_t*>(commands.data());
        board_->received(std::span(bytes, commands.size()), start_ + now_);
        run(now_);
    }

    // Lets virtual time pass in steps of 5 ms, reading what the board writes.
    std::vector<Line> run(Clock::duration until) {
        std::vector<Line> lines;
        do {
            board_->tick(start_ + now_);
            if (port_ < 0) {
                now_ += 5ms;
                continue;
            }
            char buffer[4096];
            ssize_t got;
            while ((got = ::read(port_, buffer, sizeof buffer)) > 0) {
                for (ssize_t i = 0; i < got; ++i) {
                    if (buffer[i] != '\n') {
                        partial_ += buffer[i];
                        continue;
                    }
                    lines.push_back({now_, partial_});
                    partial_.clear();
                }
            }
            EXPECT_TRUE(got < 0 && errno == EAGAIN);
            if (!partial_.empty())
                ++unfinished_;
            now_ += 5ms;
        } while (now_ <= until);
        now_ -= 5ms;
        return lines;
    }
    std::vector<Line> wait(Clock::duration span) { return run(now_ + span); }

    Clock::time_point start_ = Clock::now();
    Clock::duration now_{};
    std::string partial_;
    int unfinished_ = 0; // steps that ended inside a line
    std::unique_ptr<Board> board_;
    int port_ = -1;
    std::vector<Line> plugEvents_; // the slave path when plugged in, empty when unplugged
};

TEST_F(BoardScript, ZeroQueriesStreamTheZeroReadingsUntilTheNextCommand) {
    play(car());
    const struct {
        std::string command;
        std::string line;
    } queries[] = {{"S", "S50120210"}, {"Z", "B01200118"}, {"X", "X02100007"}};
    for (const auto& query : queries) {
        send(query.command);
        const auto lines = wait(100ms);
        ASSERT_GE(lines.size(), 5u) << query.command;
        for (const Line& line : lines)
            EXPECT_EQ(line.text, query.line) << query.command;
        for (std::size_t i = 1; i < lines.size(); ++i)
            EXPECT_LE(lines[i].at - lines[i - 1].at, 25ms);
    }
    send("I");
    wait(10ms);
    EXPECT_TRUE(wait(500ms).empty());
}

// Calibration weights put on the stands some time after the view's command.
TEST_F(BoardScript, CalibrationLoadsFollowTheZeroReadingsOfTheirChannel) {
    Scenario scenario = car();
    scenario.calibration = CalibrationLoads{Pair{3000, 2000}, Pair{500, 100}, 3, 1000};
    play(scenario);
    const struct {
        std::string command;
        std::string zero, loaded;
    } views[] = {
        // 3000 N at 10000 is 3314.9 raw steps of 0.905 N, rounded up so that it reads 3000.
        {"Z", "B01200118", "B34352328"},
        {"X", "X02100007", "X19600357"},
        {"S", "S50120210", "S80120210"},
    };
    for (const auto& view : views) {
        send(view.command);
        const auto lines = wait(1500ms);
        ASSERT_FALSE(lines.empty());
        for (const Line& line : lines) {
            const auto since = line.at - lines.front().at;
            if (since < 950ms || since > 1050ms) {
                EXPECT_EQ(line.text, since < 950ms ? view.zero : view.loaded) << view.command;
            }
        }
        EXPECT_EQ(lines.back().text, view.loaded);
    }
}

TEST_F(BoardScript, AServiceBrakeRunsThroughItsPhasesToTheScenariosForces) {
    play(car());
    send("B");
    auto lines = wait(2s);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "BO");
    EXPECT_GE(lines[0].at, 1500ms);

    send("5");
    const Clock::duration turning = now_;
    lines = wait(8s);
    int most = 0, left = 0, right = 0, rolling = 0, rollingSum = 0;
    for (const Line& line : lines) {
        const auto reading = valueOf(line.text);
        ASSERT_TRUE(reading) << line.text;
        const int l = newtons(reading->first, 120), r = newtons(reading->second, 118);
        if (line.at - turning > 1s && line.at - turning < 5s) {
            ++rolling;
            rollingSum += l + r;
        }
        if (l + r > most) {
            most = l + r;
            left = l;
            right = r;
        }
    }
    EXPECT_GT(lines.size(), 8000u / 20);
    // Free rolling at the default resistance, then braking to the most and holding it.
    EXPECT_NEAR(rollingSum / rolling, 80, 4);
    EXPECT_EQ(left, 3100);
    EXPECT_EQ(right, 3000);
    EXPECT_GE(newtons(valueOf(lines.back().text)->first, 120), 3098);

    send("E");
    EXPECT_FALSE(wait(50ms).empty()) << "the tester holds until it is told to stop";
    send("I");
    wait(10ms);
    EXPECT_TRUE(wait(500ms).empty());
    send("T6");
    lines = wait(1500ms);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "BQ");
}

// The port unplugged while the axle brakes and plugged in again: no line in between, then a
// new terminal on which the tester holds its braking until the program's attempt again of the
// same run, which unplugs no more.
TEST_F(BoardScript, ARunThatUnplugsThePortWhileBrakingPlugsItInAgainAndGoesOn) {
    Scenario scenario = car();
    scenario.brakes[0].unplugMilliseconds = 6000;
    scenario.brakes[0].unpluggedMilliseconds = 3000;
    play(scenario);
    send("B");
    wait(2s);
    send("5");
    const Clock::duration turning = now_;
    auto lines = wait(6500ms);
    ASSERT_EQ(plugEvents_.size(), 1u);
    EXPECT_EQ(plugEvents_[0].text, "");
    EXPECT_GE(plugEvents_[0].at - turning, 6s);
    EXPECT_LT(plugEvents_[0].at - turning, 6s + 10ms);
    EXPECT_LE(lines.back().at, plugEvents_[0].at);
    EXPECT_GT(newtons(valueOf(lines.back().text)->first, 120), 1000) << "braking";
    EXPECT_EQ(board_->terminal(), -1);
    EXPECT_EQ(board_->slavePath(), "");

    wait(2500ms);
    ASSERT_EQ(plugEvents_.size(), 2u);
    EXPECT_GE(plugEvents_[1].at - plugEvents_[0].at, 3s);
    EXPECT_LT(plugEvents_[1].at - plugEvents_[0].at, 3s + 10ms);
    EXPECT_EQ(plugEvents_[1].text, board_->slavePath());
    lines = wait(100ms);
    ASSERT_FALSE(lines.empty()) << "the tester holds the braking until it is told to stop";
    EXPECT_GE(newtons(valueOf(lines.back().text)->first, 120), 3098);

    send("IB");
    lines = wait(500ms);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "BO") << "the wheels still on the rollers";
    send("5");
    lines = wait(8s);
    EXPECT_GT(lines.size(), 8000u / 20);
    EXPECT_EQ(plugEvents_.size(), 2u);
}

// The port unplugged just after the program took the run's result, and plugged in again.
TEST_F(BoardScript, ARunThatUnplugsThePortAfterItsResultDoesSoOnceAfterT) {
    Scenario scenario = car();
    scenario.brakes[0].unplugAfterResultMilliseconds = 300;
    play(scenario);
    send("B");
    wait(2s);
    send("5");
    wait(7s);
    EXPECT_TRUE(plugEvents_.empty()) << "not while braking";
    send("I");
    wait(200ms);
    send("T");
    const Clock::duration taken = now_;
    wait(500ms);
    ASSERT_EQ(plugEvents_.size(), 1u);
    EXPECT_EQ(plugEvents_[0].text, "");
    EXPECT_GE(plugEvents_[0].at - taken, 300ms);
    EXPECT_LT(plugEvents_[0].at - taken, 300ms + 10ms);
    wait(3s);
    ASSERT_EQ(plugEvents_.size(), 2u);
    send("IB");
    wait(1s);
    send("IT");
    wait(1s);
    EXPECT_EQ(plugEvents_.size(), 2u) << "once";
}

// The board silent while the axle brakes, its port open, as one whose power is lost: no line
// for the span and no answer to a command, which the transcript keeps; then nothing unasked,
// the zero readings when asked, and the program's attempt again of the run, which falls silent
// no more.
TEST_F(BoardScript, ARunThatSilencesTheBoardKeepsItsPortAndAnswersOnlyAfterwards) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("linesim-board-silent-" + std::to_string(::getpid()) + ".txt");
    Scenario scenario = car();
    scenario.brakes[0].silenceMilliseconds = 6000;
    scenario.brakes[0].silentMilliseconds = 4000;
    play(scenario, path);
    send("B");
    wait(2s);
    send("5");
    const Clock::duration turning = now_;
    auto lines = wait(7s);
    ASSERT_FALSE(lines.empty());
    EXPECT_LE(lines.back().at - turning, 6s + 10ms);
    EXPECT_GT(newtons(valueOf(lines.back().text)->first, 120), 1000) << "braking";
    send("S");
    EXPECT_TRUE(wait(3500ms).empty());
    EXPECT_TRUE(plugEvents_.empty());
    EXPECT_GE(board_->terminal(), 0);

    send("S");
    lines = wait(200ms);
    ASSERT_FALSE(lines.empty());
    for (const Line& line : lines)
        EXPECT_EQ(line.text, "S50120210");
    send("IB");
    lines = wait(500ms);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "BO") << "the wheels still on the rollers";
    send("5");
    EXPECT_GT(wait(11s).size(), 10000u / 20) << "no second silence";

    board_.reset();
    std::ifstream file(path);
    std::vector<std::string> marks;
    for (std::string entry; std::getline(file, entry);) {
        const std::string what = entry.substr(entry.find(' ') + 1);
        if (what.starts_with("board ") || what.starts_with("recv S"))
            marks.push_back(what);
    }
    file.close();
    std::filesystem::remove(path);
    EXPECT_EQ(marks, (std::vector<std::string>{"board silent", "recv S unanswered, silent",
                                               "board speaks", "recv S"}));
}

// Each fault of a run shows in the lines; the tester keeps to the run until the program has
// moved on from it.
TEST_F(BoardScript, FaultsOfARunAndWhereTheNextRunBegins) {
    Scenario scenario = car();
    BrakeRun& service = scenario.brakes[0];
    service.offCentre = 1;
    service.stops = 1;
    service.imbalance = Pair{3100, 1500};
    service.fails = 1;
    scenario.brakes[1].leaves = false;
    play(scenario);

    const auto statusAfter = [&](const std::string& commands, Clock::duration span) {
        send(commands);
        std::vector<std::string> status;
        for (const Line& line : wait(span))
            if (!valueOf(line.text))
                status.push_back(line.text);
        return status;
    };
    const auto mostLeftRight = [&](Clock::duration span) {
        int most = 0, right = 0;
        for (const Line& line : wait(span))
            if (const auto reading = valueOf(line.text)) {
                const int l = newtons(reading->first, 120), r = newtons(reading->second, 118);
                if (l + r > most)
                    most = l + r, right = r;
            }
        return right;
    };

    EXPECT_EQ(statusAfter("B", 2s), std::vector<std::string>{"BF"});
    EXPECT_EQ(statusAfter("B", 1s), std::vector<std::string>{"BO"}) << "the wheel is on now";
    EXPECT_EQ(statusAfter("5", 1s), std::vector<std::string>{"BS"});
    EXPECT_TRUE(wait(200ms).empty());
    EXPECT_EQ(statusAfter("B", 1s), std::vector<std::string>{"BO"});
    send("5");
    EXPECT_EQ(mostLeftRight(8s), 1500) << "the first braking is the imbalanced one";
    send("I");
    // A retest comes before "T".
    EXPECT_EQ(statusAfter("B", 1s), std::vector<std::string>{"BO"});
    send("5");
    EXPECT_EQ(mostLeftRight(8s), 3000);
    send("IT");
    // The park brake of the same axle: the wheels are still on the rollers.
    send("B");
    auto lines = wait(1s);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "BO");
    EXPECT_LE(lines[0].at - (now_ - 1s), 400ms);
    send("5");
    EXPECT_EQ(mostLeftRight(4s), 1700);
    send("IT6");
    EXPECT_TRUE(wait(3s).empty()) << "this vehicle never reports that it has left";
    EXPECT_TRUE(statusAfter("B", 3s).empty()) << "no run left";
}

TEST_F(BoardScript, GivenUpAfterTheThirdStop) {
    Scenario scenario = car();
    scenario.brakes[0].stops = 5;
    play(scenario);
    for (int stop = 0; stop < 3; ++stop) {
        send("B");
        wait(2s);
        send("5");
        std::vector<std::string> texts;
        for (const Line& line : wait(1s))
            texts.push_back(line.text);
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back(), "BS");
    }
    // The program has moved on: the next "B" is the park brake, which brakes.
    send("B");
    wait(1s);
    send("5");
    int right = 0;
    for (const Line& line : wait(4s))
        if (const auto reading = valueOf(line.text))
            right = std::max(right, newtons(reading->second, 118));
    EXPECT_EQ(right, 1700);
}

TEST_F(BoardScript, SideSlipPeaksAtTheScenarioValueBeforeTheWeigherIsLoaded) {
    play(car());
    send("c");
    const auto lines = wait(2500ms);
    int most = 0;
    Clock::duration peakAt{}, loadedAt{};
    for (const Line& line : lines) {
        const auto reading = valueOf(line.text);
        ASSERT_TRUE(reading && reading->letter == 'S') << line.text;
        const int slip = static_cast<int>((reading->first - 5012) * 100.0 / 10000);
        const int weigh = (reading->second - 210) * 1000 / 3500;
        if (std::abs(slip) > std::abs(most)) {
            most = slip;
            peakAt = line.at;
        }
        if (weigh > 100 && loadedAt == Clock::duration{})
            loadedAt = line.at;
        if (line.at > 2s) {
            EXPECT_EQ(weigh, 480);
        }
    }
    EXPECT_EQ(most, -25);
    EXPECT_LT(peakAt, loadedAt);
}

// Each "W" weighs the axle that has rolled on; the last one stays on the weigher, so the
// program entering its weighing again (after a board it took as silent) has it weighed again.
TEST_F(BoardScript, AnAxleSettlesOnTheWeigher) {
    const struct {
        std::string name;
        std::vector<std::string> before; // the commands of the weighings before
        int left, right;                 // kg the "W" weighs
    } cases[] = {
        {"the first axle", {}, 480, 470},
        {"the next axle", {"W", "I"}, 380, 390},
        {"the last axle again", {"W", "I", "W", "S", "S", "I"}, 380, 390},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        play(car());
        for (const std::string& command : c.before) {
            send(command);
            wait(100ms);
        }
        send("W");
        std::vector<int> left, right;
        const Clock::duration sent = now_;
        for (const Line& line : wait(4s)) {
            const auto reading = valueOf(line.text);
            ASSERT_TRUE(reading && reading->letter == 'X') << line.text;
            if (line.at - sent > 3s) {
                left.push_back((reading->first - 210) * 1000 / 3500);
                right.push_back((reading->second - 7) * 1000 / 3500);
            }
        }
        ASSERT_FALSE(left.empty());
        for (std::size_t i = 0; i < left.size(); ++i) {
            EXPECT_NEAR(left[i], c.left, 1);
            EXPECT_NEAR(right[i], c.right, 1);
        }
        send("I");
        wait(10ms);
        EXPECT_TRUE(wait(100ms).empty());
    }
}

// A board on a clock of its own, ahead of the wall clock, as the load test runs it: the lines
// it sent are transcribed at its time, which the results check reads them by.
TEST_F(BoardScript, TheTranscriptStampsSentLinesWithTheBoardsClock) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("linesim-board-transcript-" + std::to_string(::getpid()) + ".txt");
    play(car(), path);
    send("W");
    const std::vector<Line> lines = wait(4s);
    board_.reset();
    std::ifstream file(path);
    std::vector<Line> sent;
    for (std::string entry; std::getline(file, entry);) {
        std::istringstream words(entry);
        double seconds = 0;
        std::string direction, text;
        words >> seconds >> direction >> text;
        if (direction == "send")
            sent.push_back({std::chrono::duration_cast<Clock::duration>(
                                std::chrono::duration<double>(seconds)),
                            text});
    }
    file.close();
    std::filesystem::remove(path);
    ASSERT_EQ(sent.size(), lines.size());
    ASSERT_GT(lines.back().at, 3s);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(sent[i].text, lines[i].text);
        EXPECT_LT(std::chrono::abs(sent[i].at - lines[i].at), 100ms) << lines[i].text;
    }
}

TEST_F(BoardScript, ASuspensionRunSwingsDownToTheAbsorptionThenEnds) {
    play(car());
    send("b");
    const auto lines = wait(11s);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().text, "usp");
    EXPECT_NEAR(static_cast<double>(lines.size()), 5460, 2);
    int lowest = 470;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string& text = lines[i].text;
        ASSERT_TRUE(text.size() == 4 && text[0] >= '0' && text[0] <= '3') << text;
        lowest = std::min(lowest, (std::stoi(text) - 7) * 1000 / 3500);
    }
    EXPECT_NEAR(lowest * 100.0 / 470, 58, 0.5);
    EXPECT_TRUE(wait(200ms).empty());
}

// Noise before a line and a line in two pieces change nothing for a reader that counts back
// from the line feed.
TEST_F(BoardScript, NoiseAndSplitLinesStillEndInTheirReadings) {
    Scenario scenario = car();
    scenario.line.noiseEvery = 2;
    scenario.line.splitEvery = 3;
    play(scenario);
    send("X");
    bool noisy = false;
    for (const Line& line : wait(500ms)) {
        ASSERT_TRUE(line.text.ends_with("X02100007")) << line.text;
        noisy = noisy || line.text != "X02100007";
    }
    EXPECT_TRUE(noisy);
    EXPECT_GT(unfinished_, 0);
}

// Vehicles of a day told apart by their zero readings.
DayVehicle dayVehicle(const std::string& name, const std::string& plate, int sideSlipZero,
                      Pair brakeZero) {
    Scenario scenario = car();
    scenario.plate = plate;
    scenario.zero.sideSlip = sideSlipZero;
    scenario.zero.brake = brakeZero;
    return {name, scenario};
}

// The program starts a test with "6" and then "S"; "6" alone (a vehicle driving off), "S"
// alone (a silent board asked again) and the idle cycle's "I5I5" must not bring the next
// vehicle. Each step's commands are followed by the zero queries "S" and "Z", whose lines
// show the vehicle on the stands, and a "W" that must weigh that vehicle's first axle.
TEST_F(BoardScript, ADaysVehiclesComeOneATestStartAfterTheFirst) {
    const std::vector<DayVehicle> day3{dayVehicle("car.ini", "B-KX 4127", 5012, {120, 118}),
                                       dayVehicle("van.ini", "M-AB 12", 5100, {130, 131}),
                                       dayVehicle("../trucks/t.ini", "HH-T 9", 5200, {140, 141})};
    const std::vector<DayVehicle> day2(day3.begin(), day3.begin() + 2);
    struct Step {
        std::string commands;
        int vehicle; // 1 from the first, 0: the single scenario's car
    };
    const struct {
        std::string name;
        std::vector<DayVehicle> day;
        std::vector<Step> steps;
        std::vector<std::string> marks; // the transcript's "vehicle" and "day" lines
    } cases[] = {
        {"two vehicles, three test starts",
         day2,
         {{"I5I5", 1},
          {"6S", 1},
          {"I5I5", 1},
          {"6", 1},
          {"I5I5", 1},
          {"S", 1},
          {"6S", 2},
          {"6", 2},
          {"6S", 2},
          {"6S", 2}},
         {"vehicle 1 B-KX 4127 car.ini", "vehicle 2 M-AB 12 van.ini", "day over vehicle 2 again"}},
        {"three vehicles",
         day3,
         {{"6S", 1}, {"S", 1}, {"6S", 2}, {"I5I5", 2}, {"6I5I5S", 2}, {"6S", 3}, {"SS", 3}},
         {"vehicle 1 B-KX 4127 car.ini", "vehicle 2 M-AB 12 van.ini",
          "vehicle 3 HH-T 9 ../trucks/t.ini"}},
        {"a single scenario", {}, {{"6S", 0}, {"6S", 0}, {"6S", 0}}, {}},
    };
    for (const auto& day : cases) {
        SCOPED_TRACE(day.name);
        TempDir folder;
        const auto path = folder.path() / "transcript.txt";
        play(car(), path, day.day);
        for (const Step& step : day.steps) {
            SCOPED_TRACE(step.commands);
            const Scenario& vehicle =
                step.vehicle == 0 ? car() : day.day[step.vehicle - 1].scenario;
            char zero[16], brake[16];
            std::snprintf(zero, sizeof zero, "S%04d%04d", vehicle.zero.sideSlip,
                          vehicle.zero.weigh.left);
            std::snprintf(brake, sizeof brake, "B%04d%04d", vehicle.zero.brake.left,
                          vehicle.zero.brake.right);
            send(step.commands);
            wait(50ms);
            for (const auto& [query, line] :
                 {std::pair<std::string, std::string>{"IS", zero}, {"IZ", brake}}) {
                send(query);
                const auto lines = wait(60ms);
                ASSERT_FALSE(lines.empty()) << query;
                for (const Line& sent : lines)
                    EXPECT_EQ(sent.text, line) << query;
            }
            send("IW");
            wait(20ms);
            send("I");
            wait(20ms);
        }
        board_.reset();
        std::ifstream file(path);
        std::vector<std::string> marks;
        int weighings = 0, firstAxles = 0;
        for (std::string entry; std::getline(file, entry);) {
            const std::string rest = entry.substr(entry.find(' ') + 1);
            if (rest.starts_with("vehicle ") || rest.starts_with("day "))
                marks.push_back(rest);
            weighings += rest.starts_with("recv W");
            firstAxles += rest == "recv W axle 1";
        }
        EXPECT_EQ(marks, day.marks);
        EXPECT_EQ(firstAxles, day.day.empty() ? 1 : static_cast<int>(day.marks.size()));
        EXPECT_EQ(weighings, static_cast<int>(day.steps.size()));
    }
}

} // namespace
