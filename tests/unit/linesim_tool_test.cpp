/*
 * Runs the linesim program as a child process and checks it from outside: its stdout lines, exit
 * codes, output files and the link it makes under a prefix. Linesim forks and execs the program
 * with stdout on a pipe and stderr in a file. line() reads the pipe a line at a time through a
 * buffer, and exitCode() reaps the child, after which the destructor no longer kills it. Frames
 * are built by frameBytes and written to the pseudo-terminal that the program names on its first
 * stdout line; slaveOf returns that line's second word.
 */
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// linesim started with its stdout on a pipe and its stderr in a file.
class Linesim {
public:
    // The child points stdout at the pipe's write end and stderr at a truncated file, so each
    // run's stderr file holds only that run's messages; if execv returns, the child ends with code
    // 127.
    Linesim(const std::vector<std::string>& arguments, const fs::path& stderrFile) {
        int out[2];
        if (::pipe(out) != 0)
            throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            const int err = ::open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out[1], STDOUT_FILENO);
            ::dup2(err, STDERR_FILENO);
            ::close(out[0]);
            // argv starts with the program path as argument zero and ends with the null pointer
            // that execv requires; the pointers stay valid because the child never returns from
            // this block.
            std::vector<char*> argv{const_cast<char*>(LINESIM_PATH)};
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            ::execv(LINESIM_PATH, argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        // The parent keeps only the read end; with the write end closed, a read reports end of
        // file once the child's copy is gone.
        stdout_ = out[0];
    }
    // A child not yet reaped by exitCode() is killed and waited for, so no test leaves a process
    // running or a zombie behind.
    ~Linesim() {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(stdout_);
    }

    // The next line of stdout, or "" when none came within five seconds.
    std::string line() {
        // Lines already in buffered_ are returned before any read, so several lines that came in
        // one chunk are handed out one per call.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            if (const auto end = buffered_.find('\n'); end != std::string::npos) {
                std::string line = buffered_.substr(0, end);
                buffered_.erase(0, end + 1);
                return line;
            }
            pollfd watched{stdout_, POLLIN, 0};
            // poll waits at most 100 ms per turn, so the five-second deadline is checked about ten
            // times a second.
            if (std::chrono::steady_clock::now() > until || ::poll(&watched, 1, 100) < 0)
                return "";
            char chunk[256];
            // When there are events but no data, as on a hang-up or an error, read returns zero or
            // less; the call then ends with "" instead of looping until the deadline.
            const ssize_t got = watched.revents ? ::read(stdout_, chunk, sizeof chunk) : 0;
            if (watched.revents && got <= 0)
                return "";
            buffered_.append(chunk, got > 0 ? static_cast<std::size_t>(got) : 0);
        }
    }

    // The exit code, or -1 when it did not end within ten seconds.
    int exitCode() {
        // 1000 tries 10 ms apart give the ten seconds; WNOHANG returns zero while the child still
        // runs.
        for (int i = 0; i < 1000; ++i) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                // A child ended by a signal also gives -1.
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

    void signal(int number) { ::kill(pid_, number); }

private:
    pid_t pid_ = -1;
    bool exited_ = false;
    int stdout_ = -1;
    std::string buffered_;
};

// Builds a 525-byte frame: eight 0x7F start bytes, the address, 55 AA 55 AA, then 512 bytes of
// 0xFF for two lines; index 13 is the first byte after that header.
Bytes frameBytes(std::uint8_t address) {
    Bytes bytes(8, 0x7F);
    bytes.insert(bytes.end(), {address, 0x55, 0xAA, 0x55, 0xAA});
    bytes.resize(bytes.size() + 2 * 256, 0xFF);
    bytes[13] = 0x7F; // upper line, top left pixel lit
    return bytes;
}

void writeAll(int fd, const Bytes& bytes) {
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// The first word must be "led"; the second, the pseudo-terminal's path, is returned, or "" when
// the line was empty.
std::string slaveOf(const std::string& announcement) {
    std::istringstream words(announcement);
    std::string device, slave;
    words >> device >> slave;
    EXPECT_EQ(device, "led");
    return slave;
}

std::string fileText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Reads four bytes from at onward, most significant first; at() throws if the text is shorter than
// at + 4.
std::uint32_t bigEndian32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = at; i < at + 4; ++i)
        value = value << 8 | static_cast<std::uint8_t>(bytes.at(i));
    return value;
}

TEST(LinesimTool, WritesEveryFrameFromTheTerminalLinkedIntoThePrefix) {
    TempDir dir;
    const fs::path out = dir.path() / "frames";
    const fs::path link = dir.path() / "dosdevices" / "com7";
    fs::create_directories(link.parent_path());
    // The link starts out pointing elsewhere, so the checks below show that linesim replaces it
    // with its own terminal.
    fs::create_symlink("/dev/null", link);
    Linesim linesim({"--out", out.string(), "--frames", "2", "--seconds", "20", "--led-port", "7",
                     "--prefix", dir.path().string()},
                    dir.path() / "stderr.txt");

    const std::string announcement = linesim.line();
    const std::string slave = slaveOf(announcement);
    EXPECT_EQ(announcement, "led " + slave + " " + link.string());
    EXPECT_EQ(fs::read_symlink(link), slave);
    const int port = ::open(link.c_str(), O_WRONLY | O_NOCTTY);
    ASSERT_GE(port, 0);
    const Bytes first = frameBytes(1);
    const Bytes second = frameBytes(2);
    // Three stray bytes go before the first frame, then each frame goes in two writes, split after
    // 8 and after 100 bytes, so frames must be put together across reads; the stray bytes give the
    // "malformed 3" in every line below.
    writeAll(port, Bytes{1, 2, 3});
    writeAll(port, Bytes(first.begin(), first.begin() + 8));
    writeAll(port, Bytes(first.begin() + 8, first.end()));
    writeAll(port, Bytes(second.begin(), second.begin() + 100));
    writeAll(port, Bytes(second.begin() + 100, second.end()));
    ::close(port);

    EXPECT_EQ(linesim.line(), "frame 1 address 1 malformed 3");
    EXPECT_EQ(linesim.line(), "frame 2 address 2 malformed 3");
    EXPECT_EQ(linesim.line(), "frames 2 malformed 3");
    EXPECT_EQ(linesim.exitCode(), 0);
    // symlink_status looks at the link itself, so this holds only once linesim has removed the
    // link.
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(out))
        files.push_back(entry.path().filename().string());
    // directory_iterator gives no order, hence the sort.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"frame-0001.png", "frame-0001.txt", "frame-0002.png",
                                               "frame-0002.txt"}));
    const std::string preview = fileText(out / "frame-0002.txt");
    // 139 characters: "address 2\n" is 10, the first pixel row 1 + 127, and its newline 1.
    EXPECT_EQ(preview.substr(0, 139), "address 2\n#" + std::string(127, '.') + "\n");
    const std::string png = fileText(out / "frame-0001.png");
    // In a PNG the IHDR width and height sit at offsets 16 and 20, after the 8-byte signature, the
    // chunk length and its type; 512 by 132 is expected.
    EXPECT_EQ(bigEndian32(png, 16), 128u * 4); // IHDR width and height
    EXPECT_EQ(bigEndian32(png, 20), 33u * 4);
    EXPECT_NE(fileText(dir.path() / "stderr.txt").find("3 bytes outside a frame"),
              std::string::npos);
}

// Wall-clock microseconds since the Unix epoch; the comparison below assumes the timestamps file
// uses the same clock and unit.
std::int64_t unixMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

TEST(LinesimTool, TimestampsEachFrameWhenItsLastByteArrives) {
    TempDir dir;
    const fs::path timestamps = dir.path() / "arrivals";
    Linesim linesim({"--frames", "2", "--seconds", "20", "--idle-ms", "2000", "--timestamps",
                     timestamps.string()},
                    dir.path() / "stderr.txt");
    const int port = ::open(slaveOf(linesim.line()).c_str(), O_WRONLY | O_NOCTTY);
    ASSERT_GE(port, 0);
    const Bytes frame = frameBytes(1);
    // All but the last byte of the first frame, a 200 ms pause, then that byte: a stamp not below
    // lastByteSent shows the frame is timed by its last byte rather than its first.
    writeAll(port, Bytes(frame.begin(), frame.end() - 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::int64_t lastByteSent = unixMicroseconds();
    writeAll(port, Bytes(frame.end() - 1, frame.end()));
    writeAll(port, frame);
    ::close(port);

    EXPECT_EQ(linesim.line(), "frame 1 address 1 malformed 0");
    EXPECT_EQ(linesim.exitCode(), 0);
    std::istringstream lines(fileText(timestamps));
    std::int64_t first = 0, second = 0, extra = 0;
    ASSERT_TRUE(lines >> first >> second);
    EXPECT_FALSE(lines >> extra);
    EXPECT_GE(first, lastByteSent);
    EXPECT_GE(second, first);
}

TEST(LinesimTool, AFrameCutShortIsMalformedAndTooFewFramesFail) {
    TempDir dir;
    Linesim linesim({"--seconds", "1", "--idle-ms", "50", "--expect-frames", "1"},
                    dir.path() / "stderr.txt");
    const int port = ::open(slaveOf(linesim.line()).c_str(), O_WRONLY | O_NOCTTY);
    ASSERT_GE(port, 0);
    const Bytes frame = frameBytes(1);
    // 200 of the 525 bytes, then nothing: after 50 idle ms the partial frame counts as 200
    // malformed bytes, and with fewer frames than --expect-frames the program exits with 1.
    writeAll(port, Bytes(frame.begin(), frame.begin() + 200));
    ::close(port);

    EXPECT_EQ(linesim.line(), "frames 0 malformed 200");
    EXPECT_EQ(linesim.exitCode(), 1);
    EXPECT_NE(fileText(dir.path() / "stderr.txt").find("short frame, 200 of 525 bytes"),
              std::string::npos);
}

TEST(LinesimTool, StopsOnSigtermWithItsSummaryAndRemovesTheLink) {
    TempDir dir;
    fs::create_directories(dir.path() / "dosdevices");
    Linesim linesim({"--led-port", "12", "--prefix", dir.path().string()},
                    dir.path() / "stderr.txt");
    // The first line is the announcement, which shows the program is up before the signal is sent.
    ASSERT_NE(linesim.line(), "");

    linesim.signal(SIGTERM);

    EXPECT_EQ(linesim.line(), "frames 0 malformed 0");
    EXPECT_EQ(linesim.exitCode(), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "dosdevices" / "com12")));
}

TEST(LinesimTool, RefusesCommandLinesItCannotRun) {
    TempDir dir;
    const std::vector<std::vector<std::string>> commandLines{
        {"--width", "4"},
        {"--frames", "two"},
        {"--seconds", "-1"},
        {"--led-port", "3"},
        {"--led-port", "0", "--prefix", dir.path().string()},
        {"--led-port", "3", "--prefix", (dir.path() / "no-prefix").string()},
        {"--colour", "red"},
        {"--out"},
    };
    for (const auto& arguments : commandLines) {
        SCOPED_TRACE(arguments.front());
        Linesim linesim(arguments, dir.path() / "stderr.txt");
        // Each command line must end with exit code 2 and a message starting with "linesim: ";
        // each run truncates the stderr file, so the message found is this run's.
        EXPECT_EQ(linesim.exitCode(), 2);
        EXPECT_NE(fileText(dir.path() / "stderr.txt").find("linesim: "), std::string::npos);
    }
}

} // namespace
