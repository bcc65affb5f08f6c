// Prints the CPU time the LED guidance takes per frame on the real backend: drawing both lines
// with GDI, and building the frame from the pictures. Usage: guidance_bench [FRAMES]
// With --port COMn it sends the frames to that port at the program's pace instead, and prints
// for each the wall-clock time at which its drawing began, for joining with the receiver's
// times: guidance_bench --port COMn [--frames N]
#include "comm/comm_port.h"
#include "config/control_settings.h"
#include "guidance/guidance_screen.h"
#include "line/session_state.h"
#include "platform/forms/form.h"
#include "platform/forms/image.h"
#include "platform/win32/services.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace inspline {
namespace {

class TwoLines : public platform::Form {
public:
    TwoLines() : Form("lines", "TLines") {}
    platform::Image upper{this, "screen1"};
    platform::Image lower{this, "screen2"};
};

// User and kernel time of the process, in microseconds.
double cpuMicroseconds() {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) {
        std::fprintf(stderr, "guidance_bench: cannot read the process times (error %lu)\n",
                     GetLastError());
        std::exit(2);
    }
    const auto value = [](const FILETIME& t) {
        return static_cast<double>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) |
                                   t.dwLowDateTime) /
               10.0;
    };
    return value(kernel) + value(user);
}

double perFrame(int frames, const std::function<void()>& step) {
    const double start = cpuMicroseconds();
    for (int i = 0; i < frames; ++i) {
        step();
    }
    return (cpuMicroseconds() - start) / frames;
}

// Microseconds since 1970 on the host's clock, which Wine's precise system time follows.
long long unixMicroseconds() {
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    const std::uint64_t since1601 =
        (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    constexpr std::uint64_t from1601To1970 = 116444736000000000ULL;
    return static_cast<long long>((since1601 - from1601To1970) / 10);
}

// A frame every guidanceFrameSpacing ticks of the program's 10 ms sequencer, plus slack.
constexpr DWORD framePauseMilliseconds = 60;

int sendToPort(const std::string& portName, int frames) {
    TCommPort port;
    try {
        port.setPortName(portName);
        port.setLineSettings("115200,N,8,1");
        port.openPort();
    } catch (const ECommError& error) {
        std::fprintf(stderr, "guidance_bench: %s: %s\n", portName.c_str(), error.message().c_str());
        return 1;
    }
    const GuidanceWrite write = [&](const std::uint8_t* data, std::size_t size) {
        port.writeBytes(data, static_cast<std::uint32_t>(size));
    };
    const double cpuStart = cpuMicroseconds();
    try {
        for (int i = 0; i < frames; ++i) {
            const long long start = unixMicroseconds();
            showGuidance();
            sendGuidanceFrame(write);
            std::printf("start %lld\n", start);
            Sleep(framePauseMilliseconds);
        }
    } catch (const ECommError& error) {
        std::fprintf(stderr, "guidance_bench: %s: %s\n", portName.c_str(), error.message().c_str());
        return 1;
    }
    std::printf("frames %d  render, build and send  %.1f us CPU per frame\n", frames,
                (cpuMicroseconds() - cpuStart) / frames);
    port.closePort();
    return 0;
}

void usage() {
    std::fprintf(stderr, "usage: guidance_bench [FRAMES]\n"
                         "       guidance_bench --port COMn [--frames N]\n"
                         "FRAMES and N > 0\n");
}

} // namespace
} // namespace inspline

int main(int argc, char** argv) {
    using namespace inspline;
    std::string portName;
    int frames = 0;
    if (argc > 1 && std::string(argv[1]) == "--port") {
        if (argc != 3 && !(argc == 5 && std::string(argv[3]) == "--frames")) {
            usage();
            return 2;
        }
        portName = argv[2];
        frames = argc == 5 ? std::atoi(argv[4]) : 100;
    } else if (argc <= 2) {
        frames = argc > 1 ? std::atoi(argv[1]) : 2000;
    }
    if (frames <= 0) {
        usage();
        return 2;
    }
    platform::win32::Win32Services backend;
    platform::installServices(&backend);
    setControlSettingsDefaults();
    TwoLines lines;
    prepareGuidanceImages(lines.upper, lines.lower);
    guideLine1 = "Drive on  slowly";
    guideLine2 = "ABC-1234  Brake ";
    if (!portName.empty()) {
        const int status = sendToPort(portName, frames);
        platform::installServices(nullptr);
        return status;
    }
    std::size_t sent = 0;
    const GuidanceWrite write = [&](const std::uint8_t*, std::size_t size) { sent += size; };

    const double render = perFrame(frames, [] { showGuidance(); });
    const double build = perFrame(frames, [&] { sendGuidanceFrame(write); });
    std::printf("frames %d  geometry %d x %d  frame bytes %zu\n", frames,
                controlSettings.ledScreen.pixelWidth, controlSettings.ledScreen.pixelHeight,
                sent / frames);
    std::printf("render both lines  %8.1f us CPU per frame\n", render);
    std::printf("build the frame    %8.1f us CPU per frame\n", build);
    std::printf("together           %8.1f us CPU per frame\n", render + build);
    platform::installServices(nullptr);
    return 0;
}
