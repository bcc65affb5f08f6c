#include "tools/uidriver/png_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reference checksums written out bit by bit, independent of the writer's table-driven ones.
std::uint32_t referenceCrc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

std::uint32_t referenceAdler32(const Bytes& data) {
    std::uint64_t a = 1;
    std::uint64_t b = 0;
    for (std::uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return static_cast<std::uint32_t>((b << 16) | a);
}

std::uint32_t bigEndian32(const Bytes& bytes, std::size_t pos) {
    return std::uint32_t{bytes.at(pos)} << 24 | std::uint32_t{bytes.at(pos + 1)} << 16 |
           std::uint32_t{bytes.at(pos + 2)} << 8 | bytes.at(pos + 3);
}

unsigned littleEndian16(const Bytes& bytes, std::size_t pos) {
    return bytes.at(pos) | unsigned{bytes.at(pos + 1)} << 8;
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
        EXPECT_LE(pos + 12 + length, file.size());
        if (pos + 12 + length > file.size())
            break;
        Chunk chunk;
        chunk.type.assign(file.begin() + pos + 4, file.begin() + pos + 8);
        chunk.data.assign(file.begin() + pos + 8, file.begin() + pos + 8 + length);
        EXPECT_EQ(bigEndian32(file, pos + 8 + length),
                  referenceCrc32(file.data() + pos + 4, length + 4))
            << "CRC of chunk " << chunk.type;
        chunks.push_back(std::move(chunk));
        pos += 12 + length;
    }
    return chunks;
}

struct Inflated {
    Bytes data;
    std::vector<unsigned> blockLengths;
};

// Inflates a zlib stream that may only hold stored blocks.
Inflated inflateStored(const Bytes& stream) {
    Inflated out;
    EXPECT_EQ(stream.at(0) & 0x0F, 8) << "compression method deflate";
    EXPECT_LE(stream.at(0) >> 4, 7) << "window size";
    EXPECT_EQ((stream.at(0) * 256 + stream.at(1)) % 31, 0) << "header check bits";
    EXPECT_EQ(stream.at(1) & 0x20, 0) << "no preset dictionary";
    std::size_t pos = 2;
    bool final = false;
    while (!final) {
        const std::uint8_t header = stream.at(pos);
        final = header & 1;
        EXPECT_EQ(header & 0x06, 0) << "block type must be stored";
        EXPECT_EQ(header & 0xF8, 0) << "stored block header padding";
        const unsigned len = littleEndian16(stream, pos + 1);
        EXPECT_EQ(len ^ 0xFFFFu, littleEndian16(stream, pos + 3)) << "NLEN";
        pos += 5;
        EXPECT_LE(pos + len, stream.size());
        if (pos + len > stream.size())
            return out;
        out.data.insert(out.data.end(), stream.begin() + pos, stream.begin() + pos + len);
        out.blockLengths.push_back(len);
        pos += len;
    }
    EXPECT_EQ(stream.size(), pos + 4) << "only the Adler-32 follows the last block";
    EXPECT_EQ(bigEndian32(stream, pos), referenceAdler32(out.data));
    return out;
}

uidriver::RgbImage patternImage(std::uint32_t width, std::uint32_t height) {
    uidriver::RgbImage image{width, height, {}};
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            image.pixels.insert(image.pixels.end(),
                                {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                 static_cast<std::uint8_t>(x * 7 + y * 13)});
    return image;
}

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
    std::vector<unsigned> blockLengths;
};

TEST_F(PngWriterTest, FileHoldsHeaderAndExactScanlinesInStoredBlocks) {
    const SizeCase cases[] = {
        {3, 2, {20}},                      // one short block
        {1, 1, {4}},                       // smallest picture
        {28, 771, {65535}},                // rows fill exactly one block: no empty block after it
        {28, 772, {65535, 85}},            // one row more spills into a second block
        {200, 250, {65535, 65535, 19180}}, // several full blocks
    };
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

        const Inflated inflated = inflateStored(chunks[1].data);
        EXPECT_EQ(inflated.data, expectedScanlines(image));
        EXPECT_EQ(inflated.blockLengths, c.blockLengths);
    }
}

TEST_F(PngWriterTest, OverwritesAnExistingFile) {
    const auto path = dir / "again.png";
    uidriver::writePng(path, patternImage(40, 40));
    const uidriver::RgbImage small = patternImage(2, 2);
    uidriver::writePng(path, small);
    EXPECT_EQ(readFile(path), uidriver::encodePng(small));
}

TEST_F(PngWriterTest, UnwritablePathNamesThePathAndReason) {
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
