#include "tools/linesim/board.h"
#include "tools/linesim/rig.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace linesim;

const Scenario car{
    "B-KX 4127", {5012, {120, 118}, {210, 7}}, {{{2840, 2795}, 5030}, {{2210, 2260}, 4985}}};

// The board served by the rig on a thread; the test plays the program on the terminal's slave.
class BoardOnTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::pipe(stop_), 0);
        board_ = std::make_unique<Board>(BoardSettings{car, transcriptPath()});
        port_ = ::open(board_->slavePath().c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(port_, 0);
        rig_ = std::thread([this] {
            Device* devices[] = {board_.get()};
            serve(devices, std::nullopt, stop_[0]);
        });
    }
    void TearDown() override {
        if (rig_.joinable()) {
            EXPECT_EQ(::write(stop_[1], "x", 1), 1);
            rig_.join();
        }
        ::close(port_);
        ::close(stop_[0]);
        ::close(stop_[1]);
    }

    std::filesystem::path transcriptPath() const { return dir_.path() / "transcript.txt"; }

    void send(const std::string& commands) {
        ASSERT_EQ(::write(port_, commands.data(), commands.size()),
                  static_cast<ssize_t>(commands.size()));
    }

    // The next line from the board, line feed included, or what came before two seconds passed.
    std::string line() {
        std::string got;
        while (got.empty() || got.back() != '\n') {
            pollfd readable{port_, POLLIN, 0};
            if (::poll(&readable, 1, 2000) <= 0)
                break;
            char c;
            if (::read(port_, &c, 1) != 1)
                break;
            got += c;
        }
        return got;
    }

    // Entries of the transcript with their timestamps left out.
    std::vector<std::string> transcript() {
        EXPECT_EQ(::write(stop_[1], "x", 1), 1);
        rig_.join();
        std::ifstream file(transcriptPath());
        std::vector<std::string> entries;
        double last = 0;
        for (std::string entry; std::getline(file, entry);) {
            std::istringstream words(entry);
            double seconds = -1;
            words >> seconds;
            EXPECT_GE(seconds, last) << entry;
            last = seconds;
            entries.push_back(entry.substr(entry.find(' ') + 1));
        }
        return entries;
    }

    TempDir dir_;
    int stop_[2] = {-1, -1};
    int port_ = -1;
    std::unique_ptr<Board> board_;
    std::thread rig_;
};

TEST_F(BoardOnTerminal, ZeroQueriesAnswerWithTheZeroReadings) {
    send("S");
    EXPECT_EQ(line(), "S50120210\n");
    send("Z");
    EXPECT_EQ(line(), "B01200118\n");
    send("X");
    EXPECT_EQ(line(), "X02100007\n");
    EXPECT_EQ(transcript(),
              (std::vector<std::string>{"recv S", "send S50120210", "recv Z", "send B01200118",
                                        "recv X", "send X02100007"}));
}

// The line after "S" must be the first to arrive: the commands before it sent nothing.
TEST_F(BoardOnTerminal, StopAndUnknownCommandsSendNothingButAreTranscribed) {
    send("6Iq\rS");
    EXPECT_EQ(line(), "S50120210\n");
    EXPECT_EQ(transcript(),
              (std::vector<std::string>{"recv 6", "recv I", "recv q ignored", "recv \\x0d ignored",
                                        "recv S", "send S50120210"}));
}

TEST_F(BoardOnTerminal, CommandsInOneReadAreAnsweredInOrder) {
    send("SZX");
    EXPECT_EQ(line(), "S50120210\n");
    EXPECT_EQ(line(), "B01200118\n");
    EXPECT_EQ(line(), "X02100007\n");
}

} // namespace
