/*
 * Turns the argument list into an Options value. --help and --registry stand alone, while every
 * other argument is an option name followed by its value, and each value is range-checked as it is
 * parsed. After the loop, rules across options reject combinations that run cannot handle. Any
 * problem throws a UsageError whose message names the option at fault. usageText holds the help
 * text shown for --help.
 */
#include "tools/linesim/options.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace linesim {
namespace {

// from_chars must consume the whole text, and it rejects signs and values too large for Number.
// For example, "12x" stops at x and "--scale 40" fails with "--scale takes a whole number from 1
// to 32, not \"40\"".
template <typename Number>
Number wholeNumber(const std::string& option, const std::string& text, Number least, Number most) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < least || value > most)
        throw UsageError(option + " takes a whole number from " + std::to_string(least) + " to " +
                         std::to_string(most) + ", not \"" + text + "\"");
    return value;
}

// A number must fill the whole text, be finite and be above zero. "0.25" passes; "0", "-1", "inf",
// "nan" and "2s" fail. stod skips leading white space but not trailing, so "1 " fails too.
double positiveSeconds(const std::string& option, const std::string& text) {
    std::size_t used = 0;
    double value = 0;
    try {
        value = std::stod(text, &used);
    } catch (const std::logic_error&) {
        used = 0;
    }
    if (used == 0 || used != text.size() || !std::isfinite(value) || value <= 0)
        throw UsageError(option + " takes a positive number of seconds, not \"" + text + "\"");
    return value;
}

} // namespace

Options parseOptions(std::span<const std::string> arguments) {
    Options options;
    // The largest uint64_t, so --frames and --expect-frames accept any count the type holds.
    constexpr auto unlimited = std::numeric_limits<std::uint64_t>::max();
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "--help" || option == "-h") {
            // Parsing goes on, so a bad option after --help still throws instead of printing the
            // help.
            options.help = true;
            continue;
        }
        if (option == "--registry") {
            options.registry = true;
            continue;
        }
        // A last argument other than the two flags has no value. A name starting with "--" is told
        // it needs one, and anything else is reported as unknown.
        if (i + 1 == arguments.size())
            throw UsageError(option.starts_with("--") ? option + " needs a value"
                                                      : "unknown argument \"" + option + "\"");
        // The next argument is always taken as the value, even if it looks like an option: "--out
        // --frames" sets out to "--frames". An option given twice keeps its last value.
        const std::string& value = arguments[++i];
        if (option == "--width")
            options.geometry.width = wholeNumber<unsigned>(option, value, 8, 4096);
        else if (option == "--height")
            options.geometry.height = wholeNumber<unsigned>(option, value, 1, 1024);
        else if (option == "--led-port")
            options.ledPort = wholeNumber<unsigned>(option, value, 1, 256);
        else if (option == "--board-port")
            options.boardPort = wholeNumber<unsigned>(option, value, 1, 256);
        else if (option == "--scenario")
            options.scenario = value;
        else if (option == "--day")
            options.day = value;
        else if (option == "--transcript")
            options.transcript = value;
        else if (option == "--prefix")
            options.prefix = value;
        else if (option == "--out")
            options.out = value;
        else if (option == "--timestamps")
            options.timestamps = value;
        else if (option == "--scale")
            options.scale = wholeNumber<unsigned>(option, value, 1, 32);
        else if (option == "--idle-ms")
            options.idleMilliseconds = wholeNumber<unsigned>(option, value, 1, 60000);
        else if (option == "--frames")
            options.frames = wholeNumber<std::uint64_t>(option, value, 1, unlimited);
        else if (option == "--seconds")
            options.seconds = positiveSeconds(option, value);
        else if (option == "--expect-frames")
            options.expectFrames = wholeNumber<std::uint64_t>(option, value, 0, unlimited);
        else
            throw UsageError("unknown option \"" + option + "\"");
    }
    // A prefix is needed exactly when a port is linked, so a prefix alone is rejected too.
    if ((options.ledPort || options.boardPort) != options.prefix.has_value())
        throw UsageError("--prefix goes with --led-port or --board-port");
    if (options.scenario && options.day)
        throw UsageError("--scenario and --day exclude each other");
    if (options.registry && options.day)
        throw UsageError("--registry goes with --scenario, not --day");
    // --day is also accepted as the board's source, even though the message names only --scenario.
    if ((options.boardPort || options.transcript || options.registry) && !options.scenario &&
        !options.day)
        throw UsageError("--board-port, --transcript and --registry need --scenario");
    // Comparing against an unset boardPort yields false, so this fails only when both ports are
    // set to the same number, such as 3 and 3.
    if (options.ledPort && options.ledPort == options.boardPort)
        throw UsageError("--led-port and --board-port name the same port");
    return options;
}

std::string usageText() {
    return R"(usage: linesim [options]

Plays the LED guidance screen on a pseudo-terminal and, with --scenario, the
line controller board on another. Prints "led SLAVE" and "board SLAVE" (each
with its link, when one is made), then one line per frame received; every frame is
written as frame-NNNN.png and frame-NNNN.txt. Malformed bytes (outside a frame,
a broken header, a frame cut short when the stream goes idle) are reported on
stderr, as are board commands that are not played. Stops on SIGINT or SIGTERM,
or at --frames/--seconds, and prints "frames N malformed M" and, with a board,
"commands N lines N ignored N".

  --width N          screen width in pixels (default 128)
  --height N         screen height in pixels (default 16)
  --led-port N       link the terminal as dosdevices/comN of the Wine prefix,
  --prefix DIR       replacing a link already there; removed on exit
  --scenario FILE    play the board with the vehicle of this scenario file
  --day FILE         play the board with the vehicles of this day file, one
                     scenario file per line (relative to the day file), the
                     next one from each test the program starts after the first
  --board-port N     link the board's terminal as dosdevices/comN (needs --prefix)
  --transcript FILE  write every command the board received and every line
                     it sent, with the seconds since the start; with --day,
                     a line "vehicle N PLATE FILE" where each vehicle starts
  --registry         print the program's registry values that fit the scenario's
                     stands (scale factors, weigher kind) as NAME VALUE lines, and
                     stop
  --out DIR          folder for the frame files (made if missing); without
                     it frames are only counted and checked
  --timestamps FILE  write per frame a line with the wall-clock time, in
                     microseconds since 1970, at which its last byte was read
  --scale N          picture pixels per screen pixel (default 4)
  --idle-ms N        a pause this long ends a frame in progress (default 100)
  --frames N         stop after N frames
  --seconds S        stop after S seconds
  --expect-frames N  exit with 1 when fewer than N frames arrived
  --help             this text

Exit code: 0, 1 when --expect-frames was not met, 2 on a usage or system error.
)";
}

} // namespace linesim
