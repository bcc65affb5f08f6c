/*
 * Decodes an uncompressed BMP file into a Bitmap. The whole file is read first; header fields are
 * taken little-endian from a 12-byte core header or from a header of 40 or more bytes, and each
 * padded row is then unpacked, through the palette for 1, 4 and 8 bits, into its row of the
 * picture.
 */
#include "platform/forms/bitmap.h"

#include "platform/exception.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

namespace platform {

namespace {

// Starts from the last byte so the first one ends lowest: 36 04 00 00 gives 0x436 = 1078.
std::uint32_t le(const std::vector<unsigned char>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        v = (v << 8) | b[at + i];
    }
    return v;
}

Exception invalid() {
    return Exception("Bitmap image is not valid");
}

} // namespace

Bitmap::Bitmap(int width, int height, Color fill)
    : width_(width), height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill) {}

Bitmap Bitmap::loadFromFile(const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         &std::fclose);
    if (!file) {
        throw Exception("Cannot open file \"" + path + "\". " + std::strerror(errno));
    }
    std::vector<unsigned char> data;
    unsigned char chunk[65536];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
        data.insert(data.end(), chunk, chunk + got);
    }
    // 26 bytes cover the signature, the pixel offset, the header size and the fields of a core
    // header.
    if (data.size() < 26 || data[0] != 'B' || data[1] != 'M') {
        throw invalid();
    }
    const std::uint32_t pixelOffset = le(data, 10, 4);
    const std::uint32_t headerSize = le(data, 14, 4);
    const bool core = headerSize == 12;
    // A longer header must lie inside the file, so the fields read below, up to byte 50, are in
    // range.
    if (!core && (headerSize < 40 || data.size() < 14 + std::size_t{headerSize})) {
        throw invalid();
    }
    std::int64_t width = core ? le(data, 18, 2) : static_cast<std::int32_t>(le(data, 18, 4));
    // A core header's width is unsigned 16-bit and its height is signed; a negative height marks
    // rows stored top row first.
    std::int64_t height = core ? static_cast<std::int16_t>(le(data, 20, 2))
                               : static_cast<std::int32_t>(le(data, 22, 4));
    const unsigned bits = core ? le(data, 24, 2) : le(data, 28, 2);
    const std::uint32_t compression = core ? 0 : le(data, 30, 4);
    const bool topDown = height < 0;
    if (topDown) {
        height = -height;
    }
    // Plain RGB only; bit fields are accepted for 32-bit pictures in the usual BGRX order.
    const bool supported = bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32;
    if (!supported || !(compression == 0 || (compression == 3 && bits == 32)) || width <= 0 ||
        height <= 0 || width > 32768 || height > 32768) {
        throw invalid();
    }
    // Rows are padded to 4 bytes: 10 pixels at 24 bits take 30 bytes and are stored as
    // (240+31)/32*4 = 32.
    const std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
    // Compares against the room left after pixelOffset, so every row read below lies inside data.
    if (pixelOffset > data.size() || stride * height > data.size() - pixelOffset) {
        throw invalid();
    }
    std::vector<Color> palette;
    if (bits <= 8) {
        // A colour count of 0 or above 2^bits means the full palette, for example 256 at 8 bits.
        std::size_t count = core ? 0 : le(data, 46, 4);
        if (count == 0 || count > (1u << bits)) {
            count = std::size_t{1} << bits;
        }
        const std::size_t entry = core ? 3 : 4;
        const std::size_t at = 14 + headerSize;
        if (at + count * entry > pixelOffset) {
            throw invalid();
        }
        for (std::size_t i = 0; i < count; ++i) {
            const unsigned char* p = &data[at + i * entry];
            // Entries are stored blue, green, red; the Color keeps red in its low byte.
            palette.push_back(p[2] | (p[1] << 8) | (p[0] << 16));
        }
    }
    Bitmap result(static_cast<int>(width), static_cast<int>(height));
    for (int row = 0; row < result.height_; ++row) {
        const int y = topDown ? row : result.height_ - 1 - row;
        const unsigned char* line = &data[pixelOffset + stride * row];
        for (int x = 0; x < result.width_; ++x) {
            Color c;
            if (bits >= 24) {
                const unsigned char* p = line + x * (bits / 8);
                c = p[2] | (p[1] << 8) | (p[0] << 16);
            } else {
                const unsigned perByte = 8 / bits;
                // The leftmost pixel sits in the highest bits: at 4 bits, x = 3 is in byte 1 with
                // shift 8 - 4*2 = 0, the low nibble.
                const unsigned shift = 8 - bits * (x % perByte + 1);
                const unsigned index = (line[x / perByte] >> shift) & ((1u << bits) - 1);
                // An index beyond a short palette gives black.
                c = index < palette.size() ? palette[index] : colors::black;
            }
            result.setPixel(x, y, c);
        }
    }
    return result;
}

} // namespace platform
