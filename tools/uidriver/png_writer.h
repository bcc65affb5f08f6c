#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace uidriver {

// An 8-bit RGB picture: width * height triplets, top row first, rows without padding.
struct RgbImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;
};

// The bytes of a PNG file of the picture, its rows compressed by zlib. Throws
// std::invalid_argument when the size is zero or does not match the pixel count.
std::vector<std::uint8_t> encodePng(const RgbImage& image);

// Writes encodePng(image) to path. Throws std::runtime_error naming the path and the reason
// when the file cannot be written.
void writePng(const std::filesystem::path& path, const RgbImage& image);

} // namespace uidriver
