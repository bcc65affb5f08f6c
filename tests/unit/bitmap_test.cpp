/*
 * Checks that Bitmap::loadFromFile decodes BMP files that bmp_file writes into a temporary folder:
 * 24-bit bottom-up rows with padding, 8-bit and 1-bit palette indices, and 32-bit top-down rows.
 * It also checks that broken or missing files throw platform::Exception. Each test builds the
 * bytes with bmp_file::build and writes them through the fixture's write. It then reads pixels
 * back by column and by row, with rows counted from the top whatever order the file stores them
 * in.
 */
#include "bmp_file.h"
#include "platform/exception.h"
#include "platform/forms/bitmap.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using platform::Bitmap;
using platform::Color;

namespace {

namespace fs = std::filesystem;

using bmp_file::Bytes;
using bmp_file::put;

class BitmapFile : public ::testing::Test {
protected:
    // Every call overwrites the same picture.bmp in the fixture's folder, so a later load always
    // reads only the bytes written last. The returned string is the form loadFromFile takes.
    std::string write(const Bytes& content) {
        const fs::path path = dir.path() / "picture.bmp";
        bmp_file::write(path, content);
        return path.string();
    }

    TempDir dir;
};

// Colors are 0x00BBGGRR, so red sits in the low byte; pixel() is compared against these values.
constexpr Color red = 0x0000FF;
constexpr Color green = 0x00FF00;
constexpr Color blue = 0xFF0000;
constexpr Color white = 0xFFFFFF;

TEST_F(BitmapFile, TwentyFourBitBottomUpWithPaddedRows) {
    // 3 pixels of 3 bytes make 9 bytes, padded to 12; stored blue, green, red.
    const Bytes top{0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0};
    // The last pixel is stored as 0x30, 0x20, 0x10 in blue, green, red order, so it reads back as
    // 0x302010 with blue in the high byte.
    const Bytes bottom{255, 255, 255, 0, 0, 0, 0x30, 0x20, 0x10, 0, 0, 0};
    const Bitmap bmp = Bitmap::loadFromFile(write(bmp_file::build(3, 2, 24, {top, bottom})));
    ASSERT_EQ(bmp.width(), 3);
    ASSERT_EQ(bmp.height(), 2);
    // Row 0 is the top row: the one given first to build and written last in the file.
    EXPECT_EQ(bmp.pixel(0, 0), red);
    EXPECT_EQ(bmp.pixel(1, 0), green);
    EXPECT_EQ(bmp.pixel(2, 0), blue);
    EXPECT_EQ(bmp.pixel(0, 1), white);
    EXPECT_EQ(bmp.pixel(1, 1), 0u);
    EXPECT_EQ(bmp.pixel(2, 1), 0x302010u);
}

TEST_F(BitmapFile, EightBitThroughThePalette) {
    // Each byte is a palette index (0 white, 1 red, 2 blue), and the fourth byte pads the
    // three-pixel row to four bytes.
    const Bytes top{2, 0, 1, 0};
    const Bytes bottom{1, 1, 2, 0};
    const Bitmap bmp =
        Bitmap::loadFromFile(write(bmp_file::build(3, 2, 8, {top, bottom}, {white, red, blue})));
    EXPECT_EQ(bmp.pixel(0, 0), blue);
    EXPECT_EQ(bmp.pixel(1, 0), white);
    EXPECT_EQ(bmp.pixel(2, 0), red);
    EXPECT_EQ(bmp.pixel(0, 1), red);
    EXPECT_EQ(bmp.pixel(2, 1), blue);
}

TEST_F(BitmapFile, OneBitPixelsFromTheMostSignificantBit) {
    // Read from the top bit down, bits 1, 0, 1 pick palette entries 1, 0, 1, which are black,
    // white and black. The other five bits and three bytes are padding.
    const Bytes row{0b1010'0000, 0, 0, 0};
    const Bitmap bmp = Bitmap::loadFromFile(write(bmp_file::build(3, 1, 1, {row}, {white, 0})));
    EXPECT_EQ(bmp.pixel(0, 0), 0u);
    EXPECT_EQ(bmp.pixel(1, 0), white);
    EXPECT_EQ(bmp.pixel(2, 0), 0u);
}

TEST_F(BitmapFile, ThirtyTwoBitTopDown) {
    // Each 32-bit pixel is stored as blue, green, red and a fourth byte, which is zero here.
    const Bytes top{0, 0, 255, 0, 255, 0, 0, 0};
    const Bytes bottom{0, 255, 0, 0, 255, 255, 255, 0};
    const Bitmap bmp =
        Bitmap::loadFromFile(write(bmp_file::build(2, 2, 32, {top, bottom}, {}, /*topDown=*/true)));
    ASSERT_EQ(bmp.height(), 2);
    EXPECT_EQ(bmp.pixel(0, 0), red);
    EXPECT_EQ(bmp.pixel(1, 0), blue);
    EXPECT_EQ(bmp.pixel(0, 1), green);
    EXPECT_EQ(bmp.pixel(1, 1), white);
}

TEST_F(BitmapFile, BrokenFilesAreFrameworkErrors) {
    const Bytes good = bmp_file::build(2, 2, 24, {Bytes(8, 0), Bytes(8, 0)});
    Bytes truncated = good;
    truncated.resize(truncated.size() - 1);
    Bytes notBmp = good;
    notBmp[0] = 'X';
    Bytes sixteenBit = good;
    // Offset 28 holds the bits per pixel, 30 the compression, 18 the width and 10 the pixel data
    // offset. Each copy of the good file breaks exactly one of these fields.
    put(sixteenBit, 28, 16, 2);
    Bytes compressed = good;
    put(compressed, 30, 1, 4);
    Bytes zeroWidth = good;
    put(zeroWidth, 18, 0, 4);
    Bytes offsetPastEnd = good;
    put(offsetPastEnd, 10, 4000, 4);
    Bytes hugeRows = good; // rows whose size overflows a 32-bit count
    // 32768 by 32768 pixels is 2^30 pixels, and at 4 bytes each that is 2^32 bytes, one past the
    // largest 32-bit count. The file still holds only 16 bytes of pixels.
    put(hugeRows, 18, 32768, 4);
    put(hugeRows, 22, 32768, 4);
    put(hugeRows, 28, 32, 2);

    const struct {
        const char* what;
        Bytes content;
    } cases[] = {
        {"truncated pixel data", truncated},
        {"wrong signature", notBmp},
        {"16 bits per pixel", sixteenBit},
        {"run-length compressed", compressed},
        {"zero width", zeroWidth},
        {"pixel offset past the end", offsetPastEnd},
        {"header only", Bytes(good.begin(), good.begin() + 20)},
        {"empty file", Bytes{}},
        {"huge rows", hugeRows},
    };
    for (const auto& c : cases) {
        // The streamed text names the failing case when a load does not throw.
        EXPECT_THROW(Bitmap::loadFromFile(write(c.content)), platform::Exception) << c.what;
    }
}

TEST_F(BitmapFile, MissingFileNamesThePath) {
    // Nothing is written at this path, so the load must fail, and its message must contain the
    // full path.
    const std::string path = (dir.path() / "background2.bmp").string();
    try {
        Bitmap::loadFromFile(path);
        FAIL() << "no error for a missing file";
    } catch (const platform::Exception& e) {
        EXPECT_NE(e.message().find(path), std::string::npos) << e.message();
    }
}

} // namespace
