#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct Bounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Bounds&) const = default;
};

// 0x00BBGGRR, as the framework stores colours.
using Color = std::uint32_t;
namespace colors {
inline constexpr Color black = 0x000000;
inline constexpr Color white = 0xFFFFFF;
inline constexpr Color red = 0x0000FF;
inline constexpr Color green = 0x008000;
inline constexpr Color lime = 0x00FF00;
inline constexpr Color yellow = 0x00FFFF;
inline constexpr Color teal = 0x808000;
inline constexpr Color navy = 0x800000;
inline constexpr Color blue = 0xFF0000;
inline constexpr Color silver = 0xC0C0C0;
// The system's face colour of buttons and dialogs.
inline constexpr Color btnFace = 0xFF000000;
} // namespace colors

namespace charsets {
inline constexpr int ansi = 0;
inline constexpr int defaultSet = 1;
inline constexpr int gb2312 = 134;
inline constexpr int thai = 222;
} // namespace charsets

struct Font {
    std::string name = "MS Sans Serif";
    int height = 13; // character height in pixels
    bool bold = false;
    bool italic = false;
    int charset = charsets::defaultSet;
    Color color = colors::black;
    bool operator==(const Font&) const = default;
};

} // namespace platform
