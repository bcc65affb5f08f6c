/*
 * Checks the PNG encoder and the file writer by taking their output apart with helpers that share
 * none of their code. readChunks splits the bytes and checks each chunk's CRC against a bitwise
 * reference, and inflated hands the image data to zlib, which checks the stream itself. The chunk
 * list, the header fields and the inflated scanlines are then compared with what patternImage and
 * expectedScanlines build for the same picture. Further tests cover compressing a flat picture,
 * overwriting a file, the error for a path that cannot be written, and encodePng refusing pixel
 * buffers that do not match the size.
 */
#include "tools/uidriver/png_writer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A reference CRC written out bit by bit, independent of the writer's.
std::uint32_t referenceCrc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // Takes one bit per step: 0u - (crc & 1) is all ones when the low bit is set and zero
        // otherwise, so the constant is XORed in only then, without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

std::uint32_t bigEndian32(const Bytes& bytes, std::size_t pos) {
    return std::uint32_t{bytes.at(pos)} << 24 | std::uint32_t{bytes.at(pos + 1)} << 16 |
           std::uint32_t{bytes.at(pos + 2)} << 8 | bytes.at(pos + 3);
}

struct Chunk {
    std::string type;
    Bytes data;
};

// Splits a PNG file into chunks, checking the signature and every chunk's CRC on the way.
std::vector<Chunk> readChunks(const Bytes& file) {
    const Bytes signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 8), signature);
    std::vector<Chunk> chunks;
    std::size_t pos = 8;
    while (pos < file.size()) {
        const std::uint32_t length = bigEndian32(file, pos);
        // Besides its data a chunk takes 12 bytes, 4 each for length, type and CRC, so an empty
        // IEND needs exactly 12.
        EXPECT_LE(pos + 12 + length, file.size());
        if (pos + 12 + length > file.size())
            break;
        Chunk chunk;
        chunk.type.assign(file.begin() + pos + 4, file.begin() + pos + 8);
        chunk.data.assign(file.begin() + pos + 8, file.begin() + pos + 8 + length);
        // The CRC covers the type and the data, length + 4 bytes from pos + 4, but not the length
        // field.
        EXPECT_EQ(bigEndian32(file, pos + 8 + length),
                  referenceCrc32(file.data() + pos + 4, length + 4))
            << "CRC of chunk " << chunk.type;
        chunks.push_back(std::move(chunk));
        pos += 12 + length;
    }
    return chunks;
}

// The scanlines of a zlib stream, inflated by zlib itself, which checks the stream's header
// and its Adler-32.
Bytes inflated(const Bytes& stream, std::size_t size) {
    // One spare byte lets a stream that inflates to exactly one byte too many come back whole and
    // fail the comparison. A longer stream makes uncompress report an error instead of Z_OK.
    Bytes out(size + 1);
    uLongf length = out.size();
    EXPECT_EQ(uncompress(out.data(), &length, stream.data(), stream.size()), Z_OK);
    out.resize(length);
    return out;
}

// The channels are x, y and x*7 + y*13, each cut to 8 bits, so pixel (2, 1) is 2, 1, 27 and x =
// 300 gives a red of 44.
uidriver::RgbImage patternImage(std::uint32_t width, std::uint32_t height) {
    uidriver::RgbImage image{width, height, {}};
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            image.pixels.insert(image.pixels.end(),
                                {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                 static_cast<std::uint8_t>(x * 7 + y * 13)});
    return image;
}

// Each row is a filter byte 0 followed by its raw pixels, so a 3x2 image gives 2 × (1 + 9) = 20
// bytes.
Bytes expectedScanlines(const uidriver::RgbImage& image) {
    Bytes rows;
    const std::size_t rowBytes = std::size_t{image.width} * 3;
    for (std::uint32_t y = 0; y < image.height; ++y) {
        rows.push_back(0);
        rows.insert(rows.end(), image.pixels.begin() + y * rowBytes,
                    image.pixels.begin() + (y + 1) * rowBytes);
    }
    return rows;
}

Bytes readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class PngWriterTest : public ::testing::Test {
protected:
    // Each test gets a folder named after it, cleared first so that files left by an earlier run
    // cannot pass as this run's output.
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("png_writer_test_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
};

struct SizeCase {
    std::uint32_t width;
    std::uint32_t height;
};

TEST_F(PngWriterTest, FileHoldsHeaderAndExactScanlines) {
    // With 28 columns a row is 85 bytes, so 771 and 772 rows give 65535 and 65620 bytes of
    // scanlines, either side of the largest 16-bit count.
    const SizeCase cases[] = {{3, 2}, {1, 1}, {28, 771}, {28, 772}, {200, 250}};
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const uidriver::RgbImage image = patternImage(c.width, c.height);
        const auto path = dir / "picture.png";
        uidriver::writePng(path, image);

        const std::vector<Chunk> chunks = readChunks(readFile(path));
        ASSERT_EQ(chunks.size(), 3u);
        EXPECT_EQ(chunks[0].type, "IHDR");
        EXPECT_EQ(chunks[1].type, "IDAT");
        EXPECT_EQ(chunks[2].type, "IEND");
        EXPECT_TRUE(chunks[2].data.empty());

        const Bytes& ihdr = chunks[0].data;
        ASSERT_EQ(ihdr.size(), 13u);
        EXPECT_EQ(bigEndian32(ihdr, 0), c.width);
        EXPECT_EQ(bigEndian32(ihdr, 4), c.height);
        EXPECT_EQ(Bytes(ihdr.begin() + 8, ihdr.end()), (Bytes{8, 2, 0, 0, 0}))
            << "8-bit RGB, deflate, filter method 0, not interlaced";

        const Bytes scanlines = expectedScanlines(image);
        EXPECT_EQ(inflated(chunks[1].data, scanlines.size()), scanlines);
    }
}

// A screen is mostly flat colour: written as it is, a screenshot takes megabytes.
TEST_F(PngWriterTest, FlatPictureIsCompressed) {
    // The picture is 1 440 000 bytes of one grey, with every 997th byte set to zero so it is not
    // perfectly uniform. The encoded file must stay below a twentieth of that, 72 000 bytes.
    uidriver::RgbImage image{800, 600, Bytes(800 * 600 * 3, 0xC0)};
    for (std::size_t i = 0; i < image.pixels.size(); i += 997)
        image.pixels[i] = 0;
    const Bytes file = uidriver::encodePng(image);
    EXPECT_LT(file.size(), image.pixels.size() / 20);
    const std::vector<Chunk> chunks = readChunks(file);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(inflated(chunks[1].data, expectedScanlines(image).size()), expectedScanlines(image));
}

TEST_F(PngWriterTest, OverwritesAnExistingFile) {
    const auto path = dir / "again.png";
    uidriver::writePng(path, patternImage(40, 40));
    const uidriver::RgbImage small = patternImage(2, 2);
    // Writing the smaller picture second shows the file is truncated: no byte of the 40x40 file
    // may remain after the new ones.
    uidriver::writePng(path, small);
    EXPECT_EQ(readFile(path), uidriver::encodePng(small));
}

TEST_F(PngWriterTest, UnwritablePathNamesThePathAndReason) {
    // The parent folder does not exist, so opening fails. The message must carry both the path and
    // the system's reason text, and no file may be left behind.
    const auto path = dir / "missing" / "shot.png";
    try {
        uidriver::writePng(path, patternImage(2, 2));
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(path.string()), std::string::npos) << message;
        EXPECT_NE(message.find("No such file or directory"), std::string::npos) << message;
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(PngEncodeTest, RejectsSizesThatDoNotMatchThePixels) {
    // A zero width or height is refused even with the empty buffer that matches it. A 2x2 image
    // needs exactly 12 bytes, so 11 and 13 are both refused.
    const uidriver::RgbImage cases[] = {
        {0, 0, {}},
        {0, 5, {}},
        {2, 2, Bytes(11)},
        {2, 2, Bytes(13)},
        {0x10000, 0x10000, Bytes(3)}, // the byte count must not wrap around
    };
    for (const auto& image : cases)
        EXPECT_THROW(uidriver::encodePng(image), std::invalid_argument)
            << image.width << "x" << image.height << " with " << image.pixels.size();
}

} // namespace
