/*
 * Checks the decoding of the board's reply lines and the receive buffer around them.
 * ControllerLine reads fields counted back from a line's line feed. ctrlParse steps through the
 * received bytes from a saved parse position. appendControllerArrival moves an arrival into the
 * buffer and empties the buffer when it would pass the limit. The scaling helpers turn raw counts
 * into side slip, weight and brake force, using the shared registrySettings where the tests set
 * them.
 */
#include "comm/line_controller.h"
#include "config/registry_settings.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace inspline {

namespace {

std::vector<std::uint8_t> bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// The lines ctrlParse finds in data from parsePos on, as the bytes of each line.
std::vector<std::string> parseAll(const std::vector<std::uint8_t>& data, std::size_t& parsePos) {
    std::vector<std::string> lines;
    std::size_t lineStart = parsePos;
    while (std::optional<ControllerLine> line = ctrlParse(data, parsePos)) {
        // parsePos ends one past the line feed, so parsePos - 1 excludes the feed from the stored
        // line.
        lines.emplace_back(data.begin() + static_cast<std::ptrdiff_t>(lineStart),
                           data.begin() + static_cast<std::ptrdiff_t>(parsePos - 1));
        lineStart = parsePos;
    }
    return lines;
}

// Each view counts back from the last line feed. The eight digits before it are two four-digit
// numbers, an optional letter sits just before them, and earlier lines do not matter. A
// short-number line ends in four digits below 4000: 3999 counts, while 4000 and 4567 do not.
TEST(ControllerLineDecoding, ShapesCountedBackFromTheLineFeed) {
    const struct {
        std::string data; // ends in the line feed of the line decoded
        std::optional<char> letter;
        bool eightDigits;
        std::int32_t first, second;
        bool fourDigits;
        bool shortNumber;
    } cases[] = {
        {"xxS01230456\n", 'S', true, 123, 456, true, true},
        {"S01234567\n", 'S', true, 123, 4567, true, false},
        {"S0123045x\n", 'S', false, 0, 0, false, false},          // seven digits
        {"01230456\n", std::nullopt, true, 123, 456, true, true}, // no room for a letter
        {"B99999000\n", 'B', true, 9999, 9000, true, false},
        {"ab\nX00070008\n", 'X', true, 7, 8, true, true},
        {"\n0123\n", std::nullopt, false, 0, 0, true, true},
        {"zz 3999\n", std::nullopt, false, 0, 0, true, true},
        {"zz 4000\n", std::nullopt, false, 0, 0, true, false},
        {"123\n", std::nullopt, false, 0, 0, false, false}, // too short for any number
    };
    for (const auto& c : cases) {
        const auto data = bytes(c.data);
        const ControllerLine line(data, data.size() - 1);
        EXPECT_EQ(line.letter(), c.letter) << c.data;
        EXPECT_EQ(line.hasEightDigits(), c.eightDigits) << c.data;
        if (c.eightDigits) {
            EXPECT_EQ(line.firstNumber(), c.first) << c.data;
            EXPECT_EQ(line.secondNumber(), c.second) << c.data;
        }
        EXPECT_EQ(line.endsInFourDigits(), c.fourDigits) << c.data;
        EXPECT_EQ(line.isShortNumberLine(), c.shortNumber) << c.data;
    }
}

// In ASCII, ':' - '0' is 10 and '/' - '0' is -1, so the hundreds place of 0:00 gives 1000 and the
// tens place of 00/0 gives -10.
TEST(ControllerLineDecoding, NumbersOfAnyBytesAndStatusCodes) {
    // The views read numbers without checking the digits: each byte minus '0'.
    const auto data = bytes("X0:0000/0\n");
    const ControllerLine line(data, data.size() - 1);
    EXPECT_EQ(line.firstNumber(), 100 * (':' - '0'));
    EXPECT_EQ(line.secondNumber(), 10 * ('/' - '0'));

    const struct {
        std::string data;
        std::string code;
        bool ends;
    } codes[] = {{"BO\n", "BO", true},   {"xxBS\n", "BS", true}, {"BQ\n", "BF", false},
                 {"usp\n", "usp", true}, {"sp\n", "usp", false}, {"O\n", "BO", false},
                 {"BOx\n", "BO", false}};
    for (const auto& c : codes) {
        const auto status = bytes(c.data);
        EXPECT_EQ(ControllerLine(status, status.size() - 1).endsWith(c.code), c.ends) << c.data;
    }
}

TEST(ControllerParse, ALineIsDecodedWholeOnceTheNextArrivalCompletesIt) {
    for (const std::string second : {"\n", "56\n", "456\nS00010002\n"}) {
        std::vector<std::uint8_t> data = bytes("S0001");
        std::size_t parsePos = 0;
        // With no line feed, no line is found and the parse position moves to the end, so the next
        // search starts there.
        EXPECT_TRUE(parseAll(data, parsePos).empty());
        EXPECT_EQ(parsePos, data.size()) << "the tail waits for its line feed";

        const std::string whole = "S0001" + second;
        data = bytes(whole);
        parsePos = 0;
        const std::size_t firstLineFeed = whole.find('\n');
        std::optional<ControllerLine> line = ctrlParse(data, parsePos);
        ASSERT_TRUE(line) << second;
        EXPECT_EQ(parsePos, firstLineFeed + 1);
        // available counts the bytes before the first feed, capped at span: for S0001 followed by
        // a line feed it is 5.
        EXPECT_EQ(line->available(), std::min<std::size_t>(firstLineFeed, ControllerLine::span));
    }
}

TEST(ControllerParse, SearchesFromTheParsePositionAndSurvivesAnEmptying) {
    const auto data = bytes("S00010002\nS00030004\nS0005");
    // Starting at 10 skips the first line, and the unfinished S0005 is left for later.
    std::size_t parsePos = 10;
    const auto lines = parseAll(data, parsePos);
    EXPECT_EQ(lines, std::vector<std::string>{"S00030004"});
    EXPECT_EQ(parsePos, data.size());

    const std::vector<std::uint8_t> emptied;
    // A parse position beyond an emptied buffer falls back to 0.
    parsePos = 20;
    EXPECT_FALSE(ctrlParse(emptied, parsePos));
    EXPECT_EQ(parsePos, 0u);
}

TEST(ControllerArrival, EmptiedOnlyAboveTheLimit) {
    const struct {
        std::size_t before, arriving;
        bool parsed;
    } cases[] = {
        {ctrlRxClearAbove - 1, 1, true},     // exactly 771072 kept
        {ctrlRxClearAbove, 1, false},        // 771073 emptied
        {ctrlRxClearAbove - 72, 100, false}, // 28 above
        {0, ctrlRxClearAbove + 10, false},   // one arrival beyond the whole reserve
        {0, 0, true},
    };
    EXPECT_EQ(ctrlRxClearAbove, 771072u);
    for (const auto& c : cases) {
        std::vector<std::uint8_t> rxData(c.before, 'a');
        std::vector<std::uint8_t> pending(c.arriving, 'b');
        std::size_t parsePos = c.before / 2;
        const bool parsed = appendControllerArrival(pending, rxData, parsePos);
        EXPECT_EQ(parsed, c.parsed) << c.before << " + " << c.arriving;
        EXPECT_TRUE(pending.empty());
        if (c.parsed) {
            EXPECT_EQ(rxData.size(), c.before + c.arriving);
            EXPECT_EQ(parsePos, c.before / 2);
        } else {
            EXPECT_TRUE(rxData.empty());
            EXPECT_EQ(parsePos, 0u);
        }
    }
}

TEST(ControllerScaling, SharedTableWithItsGuards) {
    registrySettings.SScale = 10000;
    // The results truncate toward zero: 1.5 gives 1 and -1.5 gives -1, and an SScale of 0 gives 0.
    EXPECT_EQ(scaleSideSlip(5600, 5000), 6);
    EXPECT_EQ(scaleSideSlip(4000, 5000), -10);
    registrySettings.SScale = 1000;
    EXPECT_EQ(scaleSideSlip(5015, 5000), 1) << "1.5 truncated";
    EXPECT_EQ(scaleSideSlip(4985, 5000), -1);

    const struct {
        std::int32_t raw, zero, scale;
        std::int32_t weigh, weighInteger, brake;
    } cases[] = {
        {1800, 800, 10000, 100, 100, 905},
        {700, 800, 10000, 0, -10, 0}, // below the zero: raised, except the integer form
        {1800, 800, -200, -5000, -5000, -45250},
        {1800, 800, 0, 0, 0, 0},                       // a channel without a factor reads nothing
        {9999, INT_MIN, 1, INT_MAX, INT_MAX, INT_MAX}, // held at 32 bits
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scaleWeigh(c.raw, c.zero, c.scale), c.weigh) << c.raw << " " << c.scale;
        EXPECT_EQ(scaleWeighInteger(c.raw, c.zero, c.scale), c.weighInteger)
            << c.raw << " " << c.scale;
        EXPECT_EQ(scaleBrake(c.raw, c.zero, c.scale), c.brake) << c.raw << " " << c.scale;
    }
    registrySettings.SScale = 0;
    EXPECT_EQ(scaleSideSlip(9999, 5000), 0);
    // registrySettings is shared, so the scale is put back for later tests.
    registrySettings.SScale = 10000;
}

} // namespace

} // namespace inspline
