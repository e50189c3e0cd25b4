/*
 * Checks how a 24-bit picture is laid out in memory and written as a BMP, and that steps which can
 * fail report it through their bool result. Each saving test makes its own images and temporary
 * directory.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "fixtures/TempDir.h"
#include "core/image/BandImage.h"

namespace kovis {
namespace {

// A pixel takes three bytes and the row is rounded up to a multiple of 4: 5 x 3 = 15 becomes 16,
// while 4 x 3 = 12 stays.
TEST(BandImageStore, RowStridePadsToFourBytes) {
    EXPECT_EQ(RowStride(1), 4u);
    EXPECT_EQ(RowStride(3), 12u);
    EXPECT_EQ(RowStride(4), 12u);
    EXPECT_EQ(RowStride(5), 16u);
}

// The total is 14 bytes of file header, 40 of info header and two rows of 12: 14 + 40 + 24 = 78.
// Multi-byte fields are little-endian and below 256 here, so their first byte holds the value.
TEST(BandImageStore, BmpOfThreeByTwoIs78Bytes) {
    BandImage image;
    ASSERT_TRUE(image.Create(3, 2));
    image.plane().line(0)[0] = 0x11;  // top-left blue byte: stored in the last buffer row
    fixtures::TempDir dir;
    ASSERT_TRUE(image.SaveBmp(dir.file("a.bmp")));
    std::string bytes = fixtures::ReadFileBytes(dir.file("a.bmp"));
    ASSERT_EQ(bytes.size(), 78u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(static_cast<unsigned char>(bytes[2]), 78);
    EXPECT_EQ(static_cast<unsigned char>(bytes[10]), 54);
    EXPECT_EQ(static_cast<unsigned char>(bytes[14]), 40);
    EXPECT_EQ(static_cast<unsigned char>(bytes[18]), 3);   // width
    EXPECT_EQ(static_cast<unsigned char>(bytes[22]), 2);   // height, bottom-up
    EXPECT_EQ(static_cast<unsigned char>(bytes[28]), 24);  // bit count
    EXPECT_EQ(static_cast<unsigned char>(bytes[34]), 24);  // image size
    EXPECT_EQ(static_cast<unsigned char>(bytes[54 + 12]), 0x11);
}

TEST(BandImageStore, FailedSaveLeavesNoFileAndReportsFailure) {
    BandImage image;
    ASSERT_TRUE(image.Create(2, 2));
    fixtures::TempDir dir;
    EXPECT_FALSE(image.SaveBmp(dir.file("missing-dir/a.bmp")));
    BandImage empty;
    EXPECT_FALSE(empty.SaveBmp(dir.file("b.bmp")));
    struct stat st;
    EXPECT_NE(stat(dir.file("b.bmp").c_str(), &st), 0);
}

TEST(BandImageStore, CopyFromAndRainbow) {
    BandImage a, b;
    ASSERT_TRUE(a.Create(5, 3));
    a.bits()[7] = 9;
    ASSERT_TRUE(b.CopyFrom(a));
    EXPECT_EQ(b.width(), 5);
    EXPECT_EQ(b.bits()[7], 9);
    EXPECT_FALSE(b.Create(-1, 2));
    // The checked entries fit ramps of 51 indices with 5 levels a step: index 101 is 50 steps into
    // the second ramp, so green is 50 x 5 = 250.
    const auto& p = BandImage::RainbowPalette();
    EXPECT_EQ(p[0], (BandImage::Rgb{0, 0, 0}));
    EXPECT_EQ(p[50], (BandImage::Rgb{0, 0, 250}));
    EXPECT_EQ(p[101], (BandImage::Rgb{0, 250, 255}));
    EXPECT_EQ(p[152], (BandImage::Rgb{0, 255, 5}));
    EXPECT_EQ(p[203], (BandImage::Rgb{250, 255, 0}));
    EXPECT_EQ(p[255], (BandImage::Rgb{255, 0, 0}));
}

}  // namespace
}  // namespace kovis
