/*
 * Assembles BMP images byte by byte for the bitmap and form tests and writes them to disk. build
 * lays out the 14-byte file header and the info header through put, then the palette, then the
 * rows in file order. Tests then patch single fields of the result with put to make broken files.
 */
#pragma once

#include "platform/forms/geometry.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

// Builds BMP files for tests: a 40-byte info header, an optional palette, and the rows given
// top row first, already padded to four bytes.
namespace bmp_file {

using Bytes = std::vector<std::uint8_t>;

// Writes value little-endian, lowest byte first, into the given number of bytes at offset at.
// Nothing is appended, so b must already reach at + bytes.
inline void put(Bytes& b, std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        b[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

inline Bytes build(int width, int height, int bits, const std::vector<Bytes>& rowsTopFirst,
                   const std::vector<platform::Color>& palette = {}, bool topDown = false) {
    // 54 is the 14-byte file header plus the 40-byte info header, and each palette entry adds four
    // bytes. With a 2-entry palette the pixels start at 62.
    const std::size_t pixelOffset = 54 + palette.size() * 4;
    Bytes b(pixelOffset);
    b[0] = 'B';
    b[1] = 'M';
    put(b, 10, static_cast<std::uint32_t>(pixelOffset), 4);
    put(b, 14, 40, 4);
    put(b, 18, static_cast<std::uint32_t>(width), 4);
    // A negative height marks top-down rows; its two's-complement bits are stored as they are.
    put(b, 22, static_cast<std::uint32_t>(topDown ? -height : height), 4);
    put(b, 26, 1, 2);
    put(b, 28, static_cast<std::uint32_t>(bits), 2);
    // Offset 46 holds the number of palette entries used.
    put(b, 46, static_cast<std::uint32_t>(palette.size()), 4);
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const platform::Color c = palette[i]; // 0x00BBGGRR; the file stores blue, green, red
        b[54 + i * 4] = static_cast<std::uint8_t>(c >> 16);
        b[54 + i * 4 + 1] = static_cast<std::uint8_t>(c >> 8);
        b[54 + i * 4 + 2] = static_cast<std::uint8_t>(c);
    }
    for (std::size_t r = 0; r < rowsTopFirst.size(); ++r) {
        // A bottom-up file stores the last given row first, so without topDown the index runs
        // backwards.
        const Bytes& row = rowsTopFirst[topDown ? r : rowsTopFirst.size() - 1 - r];
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

inline void write(const std::filesystem::path& path, const Bytes& content) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(content.data()),
               static_cast<std::streamsize>(content.size()));
}

} // namespace bmp_file
