/*
 * Runs the linesim executable end to end through a shell pipe and reads its output one line at a
 * time, with stderr and stdout merged. LinesimRun's lines must be read in the order linesim prints
 * them, and exitCode closes the pipe, so it comes last. readLine reads the terminal that linesim
 * announces for the board, waiting at most two seconds for each byte. The tests cover the board's
 * replies, the end-of-run summary and transcript, the registry printout, option and scenario
 * errors ending in exit code 2, and the board's link in the prefix vanishing and returning when
 * the scenario unplugs the port.
 */
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// linesim run through the shell; its output is read line by line.
class LinesimRun {
public:
    explicit LinesimRun(const std::string& arguments)
        : pipe_(::popen((std::string(LINESIM_PATH) + " " + arguments + " 2>&1").c_str(), "r")) {
        // Null only when the pipe or process cannot be made at all; a linesim that starts and then
        // fails still gives a stream, and its failure shows in exitCode.
        if (pipe_ == nullptr)
            throw std::runtime_error("cannot start linesim");
    }
    ~LinesimRun() {
        // exitCode sets pipe_ to null after closing it, so the destructor skips a second pclose.
        if (pipe_ != nullptr)
            ::pclose(pipe_);
    }

    std::string line() {
        char text[512];
        // fgets stops after 511 characters, so a longer line comes back in pieces over several
        // calls. At end of output it returns an empty string, which the reading loops use to stop;
        // a blank line printed by linesim also comes back empty.
        if (std::fgets(text, sizeof text, pipe_) == nullptr)
            return "";
        std::string got(text);
        if (!got.empty() && got.back() == '\n')
            got.pop_back();
        return got;
    }

    int exitCode() {
        // pclose waits for linesim to end, so this blocks until the process exits. A process ended
        // by a signal is reported as -1.
        const int status = ::pclose(pipe_);
        pipe_ = nullptr;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    FILE* pipe_;
};

// Collects bytes up to and including a newline. On a two-second timeout, a poll error or a failed
// read, it returns what it has, so a missing reply shows as a short or empty string instead of a
// hang.
std::string readLine(int fd) {
    std::string got;
    while (got.empty() || got.back() != '\n') {
        pollfd readable{fd, POLLIN, 0};
        char c;
        if (::poll(&readable, 1, 2000) <= 0 || ::read(fd, &c, 1) != 1)
            break;
        got += c;
    }
    return got;
}

TEST(LinesimBoardTool, PlaysTheScenarioOnTheBoardTerminalAndSumsUp) {
    TempDir dir;
    const auto transcript = dir.path() / "transcript.txt";
    LinesimRun linesim("--scenario " LINESIM_SCENARIOS "/car_passes.ini --seconds 1 --transcript " +
                       transcript.string());
    // The first line announces the LED port and the second the board's.
    EXPECT_TRUE(linesim.line().starts_with("led /dev/"));
    const std::string board = linesim.line();
    ASSERT_TRUE(board.starts_with("board /dev/")) << board;
    // substr(6) drops the "board " prefix, so "board /dev/pts/5" opens "/dev/pts/5".
    const int port = ::open(board.substr(6).c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(port, 0);
    // X is answered with one line; q gets no reply and is logged once the port is closed, as the
    // next expectations show.
    ASSERT_EQ(::write(port, "Xq", 2), 2);
    EXPECT_EQ(readLine(port), "X02100205\n");
    ASSERT_EQ(::write(port, "I", 1), 1);
    ::close(port);
    // 0x71 is the ASCII code of q.
    EXPECT_EQ(linesim.line(), "linesim: board: ignored command 0x71");
    EXPECT_EQ(linesim.line(), "frames 0 malformed 0");
    const std::string summary = linesim.line();
    // Three commands count X, q and I; the one ignored is q.
    EXPECT_TRUE(summary.starts_with("commands 3 lines ") && summary.ends_with(" ignored 1"))
        << summary;
    EXPECT_EQ(linesim.exitCode(), 0);
    std::ifstream file(transcript);
    std::string first;
    std::getline(file, first);
    // Only the end of the transcript's first line is fixed: the first byte the board received, X.
    EXPECT_TRUE(first.ends_with(" recv X")) << first;
}

TEST(LinesimBoardTool, PrintsTheRegistryValuesOfTheScenariosStands) {
    LinesimRun linesim("--registry --scenario " LINESIM_SCENARIOS "/car_passes.ini");
    std::string printed;
    // Collects every line up to the end of output or the first empty line.
    for (std::string line; !(line = linesim.line()).empty();)
        printed += line + "\n";
    EXPECT_EQ(printed, "XScaleL 3500\nXScaleR 3500\nBScaleL 10000\nBScaleR 10000\nSScale 10000\n"
                       "dedicWeigher 0\n");
    EXPECT_EQ(linesim.exitCode(), 0);
}

TEST(LinesimBoardTool, RefusesABadScenarioOrMisplacedBoardOptions) {
    TempDir dir;
    const auto bad = dir.path() / "bad.ini";
    std::ofstream(bad) << "[vehicle]\nplate = X\n[zero]\nside_slip = 12345\n";
    const auto day = dir.path() / "day.txt";
    // The day's fourth line names missing.ini, which is resolved in the day file's folder, so the
    // expected error carries that full path.
    std::ofstream(day) << "# two cars\n" LINESIM_SCENARIOS "/car_passes.ini\n\nmissing.ini\n";
    const struct {
        std::string arguments;
        std::string error;
    } cases[] = {
        {"--scenario " + bad.string(), "linesim: " + bad.string() +
                                           ":4: \"side_slip\" takes raw readings from 0 to 9999, "
                                           "not \"12345\""},
        {"--day " + day.string(), "linesim: " + day.string() + ":4: " +
                                      (dir.path() / "missing.ini").string() + ": cannot be opened"},
        {"--day x --scenario y", "linesim: --scenario and --day exclude each other (see linesim "
                                 "--help)"},
        {"--day x --registry",
         "linesim: --registry goes with --scenario, not --day (see linesim --help)"},
        {"--transcript t.txt",
         "linesim: --board-port, --transcript and --registry need --scenario (see linesim --help)"},
        {"--scenario x --board-port 3",
         "linesim: --prefix goes with --led-port or --board-port (see linesim --help)"},
        {"--scenario x --prefix /tmp --led-port 3 --board-port 3",
         "linesim: --led-port and --board-port name the same port (see linesim --help)"},
    };
    // Each case must end with exit code 2 and its message as the last line. x, y and t.txt are
    // never created, and the expected messages are the option errors rather than unopened files.
    for (const auto& refused : cases) {
        SCOPED_TRACE(refused.arguments);
        LinesimRun linesim(refused.arguments);
        std::string last, line;
        // Only the last line is kept; anything printed before it is not checked.
        while (!(line = linesim.line()).empty())
            last = line;
        EXPECT_EQ(last, refused.error);
        EXPECT_EQ(linesim.exitCode(), 2);
    }
}

// The board's port unplugged while the rollers turn, as a USB adapter is pulled: its link in
// the prefix goes with it, and comes back naming the new terminal.
TEST(LinesimBoardTool, AnUnpluggedPortTakesItsLinkAlongAndComesBackUnderItsName) {
    TempDir dir;
    // With --prefix dir and --board-port 6, linesim links the board's terminal at
    // dir/dosdevices/com6; the folder is made beforehand.
    const std::filesystem::path link = dir.path() / "dosdevices" / "com6";
    std::filesystem::create_directories(link.parent_path());
    const auto scenario = dir.path() / "unplugs.ini";
    // The [brake] section asks for the port to unplug at 0.2 and stay unplugged for 0.5.
    std::ofstream(scenario) << "[vehicle]\nplate = X\n[zero]\nside_slip = 5000\n"
                               "brake = 120 118\nweigh = 210 205\n[axle]\nload = 480 470\n"
                               "side_slip = 1.5\n[axle]\nload = 380 390\n[brake]\naxle = 1\n"
                               "kind = service\nforce = 3100 3000\nunplug = 0.2\n"
                               "unplugged_for = 0.5\n";
    LinesimRun linesim("--scenario " + scenario.string() + " --prefix " + dir.path().string() +
                       " --board-port 6 --seconds 4");
    EXPECT_TRUE(linesim.line().starts_with("led /dev/"));
    const std::string first = linesim.line();
    // The announcement reads "board <terminal> <link>".
    ASSERT_TRUE(first.starts_with("board /dev/") && first.ends_with(" " + link.string())) << first;
    int port = ::open(link.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(port, 0);
    ASSERT_EQ(::write(port, "B", 1), 1);
    EXPECT_EQ(readLine(port), "BO\n");
    ASSERT_EQ(::write(port, "5", 1), 1);
    EXPECT_EQ(linesim.line(), "board unplugged");
    // symlink_status looks at the link itself, so a link left dangling would still count as
    // existing.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
    ::close(port);

    const std::string again = linesim.line();
    ASSERT_TRUE(again.starts_with("board /dev/") && again.ends_with(" " + link.string())) << again;
    // Strips the 6 characters of "board " and the space plus link path at the end. With "board
    // /dev/pts/9 " followed by the link, this leaves "/dev/pts/9", which the link must name.
    EXPECT_EQ(std::filesystem::read_symlink(link).string(),
              again.substr(6, again.size() - 7 - link.string().size()));
    port = ::open(link.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(port, 0);
    // Nothing is written after reopening, so a reply starting with B is sent by linesim on its
    // own.
    EXPECT_EQ(readLine(port).front(), 'B') << "the rollers still turn";
    ::close(port);
    EXPECT_EQ(linesim.line(), "frames 0 malformed 0");
    // The two commands are B and 5, written before the unplug.
    EXPECT_TRUE(linesim.line().starts_with("commands 2 lines "));
    EXPECT_EQ(linesim.exitCode(), 0);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)))
        << "gone with linesim";
}

} // namespace
