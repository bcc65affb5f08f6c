#pragma once

#include "platform/forms/geometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A picture held in memory, one Color per pixel, top row first.
class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height, Color fill = colors::white);

    // Reads an uncompressed BMP file (1, 4, 8, 24 or 32 bits per pixel). Throws
    // platform::Exception with the reason when the file is missing or not such a picture.
    static Bitmap loadFromFile(const std::string& path);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    Color pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    void setPixel(int x, int y, Color color) {
        pixels_[static_cast<std::size_t>(y) * width_ + x] = color;
    }
    const std::vector<Color>& pixels() const { return pixels_; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Color> pixels_;
};

} // namespace platform
