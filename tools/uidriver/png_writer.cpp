/*
 * Encodes an 8-bit RGB picture as a PNG file in memory and writes it to disk. encodePng checks the
 * size, then appends the signature and three chunks built by putChunk: the header, one data chunk
 * holding the zlib-compressed rows from filteredScanlines, and an empty end chunk. writePng
 * encodes first, so an invalid image throws before the file is created or truncated.
 */
#include "tools/uidriver/png_writer.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

#include <zlib.h>

namespace uidriver {
namespace {

std::uint32_t crc32Of(std::span<const std::uint8_t> bytes) {
    return static_cast<std::uint32_t>(
        ::crc32(::crc32(0, nullptr, 0), bytes.data(), static_cast<uInt>(bytes.size())));
}

void putBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

// A chunk is laid out as a big-endian length, four type bytes, the data, then a CRC over type and
// data only. The length is left out of the CRC because typeStart is taken after it is written.
void putChunk(std::vector<std::uint8_t>& out, const char (&type)[5],
              std::span<const std::uint8_t> data) {
    putBigEndian32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeStart = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBigEndian32(out, crc32Of(std::span(out).subspan(typeStart)));
}

// Each row gets filter type 0 (None) in front of its pixels.
std::vector<std::uint8_t> filteredScanlines(const RgbImage& image) {
    // Each output row is one filter byte plus width * 3 pixel bytes, so a 2x3 picture gives 3 rows
    // of 7 bytes, 21 in all.
    const std::size_t rowBytes = std::size_t{image.width} * 3;
    std::vector<std::uint8_t> raw;
    raw.reserve((rowBytes + 1) * image.height);
    for (std::uint32_t y = 0; y < image.height; ++y) {
        raw.push_back(0);
        const auto row = image.pixels.begin() + static_cast<std::ptrdiff_t>(y * rowBytes);
        raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(rowBytes));
    }
    return raw;
}

std::vector<std::uint8_t> zlibStream(std::span<const std::uint8_t> data) {
    // compressBound gives the largest size compress2 can produce, and compress2 writes the actual
    // length back into size, which the resize then trims to.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::vector<std::uint8_t> out(size);
    const int status = compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()),
                                 Z_DEFAULT_COMPRESSION);
    if (status != Z_OK)
        throw std::runtime_error("cannot compress the picture (zlib error " +
                                 std::to_string(status) + ")");
    out.resize(size);
    return out;
}

std::string displayPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace

std::vector<std::uint8_t> encodePng(const RgbImage& image) {
    if (image.width == 0 || image.height == 0)
        throw std::invalid_argument("PNG image must not be empty");
    // The product is taken in 64 bits so that a large width times height cannot wrap around and
    // pass the check.
    if (std::uint64_t{image.width} * image.height * 3 != image.pixels.size())
        throw std::invalid_argument("PNG image of " + std::to_string(image.width) + "x" +
                                    std::to_string(image.height) + " given " +
                                    std::to_string(image.pixels.size()) + " bytes of pixels");

    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

    std::vector<std::uint8_t> header;
    putBigEndian32(header, image.width);
    putBigEndian32(header, image.height);
    // Bit depth 8, colour type 2 (RGB), deflate, adaptive filtering, no interlace.
    header.insert(header.end(), {8, 2, 0, 0, 0});
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", zlibStream(filteredScanlines(image)));
    putChunk(png, "IEND", {});
    return png;
}

void writePng(const std::filesystem::path& path, const RgbImage& image) {
    const std::vector<std::uint8_t> bytes = encodePng(image);
    // errno is cleared so that a failure to open reports only an error set by this attempt, and no
    // reason at all when the stream leaves errno at zero.
    errno = 0;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        const int error = errno;
        throw std::runtime_error("cannot create " + displayPath(path) +
                                 (error ? ": " + std::string(std::strerror(error)) : ""));
    }
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    file.close();
    // Checked after close, so a failed write and a failed flush on close both end in the
    // exception.
    if (!file)
        throw std::runtime_error("cannot write " + displayPath(path));
}

} // namespace uidriver
