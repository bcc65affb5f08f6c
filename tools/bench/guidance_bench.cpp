// Prints the CPU time the LED guidance takes per frame on the real backend: drawing both lines
// with GDI, and building the frame from the pictures. Usage: guidance_bench [FRAMES]
#include "config/control_settings.h"
#include "core/session_state.h"
#include "guidance/guidance_screen.h"
#include "platform/forms/form.h"
#include "platform/forms/image.h"
#include "platform/win32/win32_services.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>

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

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 2000;
    if (frames <= 0) {
        std::fprintf(stderr, "usage: guidance_bench [FRAMES], FRAMES > 0\n");
        return 2;
    }
    platform::win32::Win32Services backend;
    platform::installServices(&backend);
    setControlSettingsDefaults();
    TwoLines lines;
    prepareGuidanceImages(lines.upper, lines.lower);
    guideLine1 = "Drive on  slowly";
    guideLine2 = "ABC-1234  Brake ";
    std::size_t sent = 0;
    const GuidanceWrite write = [&](const std::uint8_t*, std::size_t size) { sent += size; };

    const double render = perFrame(frames, [] { showGuidance(); });
    const double build = perFrame(frames, [&] { sendGuidanceFrame(write); });
    std::printf("frames %d  geometry %d x %d  frame bytes %zu\n", frames, ledPixelWidth,
                ledPixelHeight, sent / frames);
    std::printf("render both lines  %8.1f us CPU per frame\n", render);
    std::printf("build the frame    %8.1f us CPU per frame\n", build);
    std::printf("together           %8.1f us CPU per frame\n", render + build);
    platform::installServices(nullptr);
    return 0;
}
