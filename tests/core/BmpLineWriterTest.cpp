// A BMP file written from blocks of lines as they are made holds the bytes of the whole picture
// saved at once, whatever the blocks, and replaces an existing file only when every line came.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/image/BandImage.h"
#include "core/image/BmpLineWriter.h"
#include "TestPictures.h"
#include "fixtures/TempDir.h"

namespace kovis {
namespace {

using fixtures::ReadFileBytes;
using fixtures::WriteFileBytes;

// Writes `picture` to `path` in blocks of the given heights (the last one takes the rest); the
// blocks are copied into pictures of their own, so their strides are their own as well.
bool WriteInBlocks(const BandImage& picture, const std::string& path, const std::vector<int>& heights,
                   std::string* error = nullptr) {
    const auto [width, height] = picture.GetSize();
    BmpLineWriter writer(path, width, height);
    int first = 0;
    for (std::size_t i = 0; first < height; ++i) {
        const int lines = i < heights.size() ? std::min(heights[i], height - first) : height - first;
        BandImage block;
        EXPECT_TRUE(block.Create(width, lines));
        for (int r = 0; r < lines; ++r)
            std::copy_n(picture.plane().line(first + r), 3 * width, block.plane().line(r));
        writer.writeLines(std::as_const(block).plane(), first);
        first += lines;
    }
    const bool committed = writer.commit();
    if (error) *error = writer.error();
    return committed;
}

TEST(BmpLineWriter, BlocksMakeTheWholePicturesFile) {
    fixtures::TempDir dir;
    std::mt19937 random(3);
    struct Case {
        int width, height;
        std::vector<int> blocks;
    };
    const Case cases[] = {
        {7, 5, {1, 1, 1, 1, 1}},  // rows padded to 4 bytes, a line a block
        {8, 9, {4}},              // rows without padding, two blocks of uneven height
        {13, 1, {}},              // one line in one block
        {301, 77, {30, 2, 40}},
    };
    for (const Case& c : cases) {
        auto picture = testing::RandomPicture(c.width, c.height, random);
        const std::string path = dir.file("lines.bmp");
        std::string error;
        ASSERT_TRUE(WriteInBlocks(*picture, path, c.blocks, &error)) << error;
        EXPECT_EQ(ReadFileBytes(path), picture->BmpBytes()) << c.width << " x " << c.height;
    }
    // A picture's lines may also come from the whole picture at once, or from the columns of a
    // wider one (rows of another stride).
    auto picture = testing::RandomPicture(10, 6, random);
    BmpLineWriter writer(dir.file("whole.bmp"), 10, 6);
    EXPECT_TRUE(writer.writeLines(std::as_const(*picture).plane(), 0));
    ASSERT_TRUE(writer.commit()) << writer.error();
    EXPECT_EQ(ReadFileBytes(dir.file("whole.bmp")), picture->BmpBytes());
    auto wider = testing::RandomPicture(17, 6, random);
    BandImage left;
    ASSERT_TRUE(left.Create(5, 6));
    for (int r = 0; r < 6; ++r) std::copy_n(wider->plane().line(r), 15, left.plane().line(r));
    BmpLineWriter columns(dir.file("columns.bmp"), 5, 6);
    EXPECT_TRUE(columns.writeLines(wider->plane().columns(0, 5).lines(0, 2), 0));
    EXPECT_TRUE(columns.writeLines(wider->plane().columns(0, 5).lines(2, 4), 2));
    ASSERT_TRUE(columns.commit()) << columns.error();
    EXPECT_EQ(ReadFileBytes(dir.file("columns.bmp")), left.BmpBytes());
}

TEST(BmpLineWriter, AnUnfinishedPictureLeavesTheOldFile) {
    fixtures::TempDir dir;
    std::mt19937 random(4);
    auto picture = testing::RandomPicture(9, 8, random);
    const std::string path = dir.file("old.bmp");
    WriteFileBytes(path, "old picture");
    {
        // Half the lines, then the writer is dropped (a read that failed half way).
        BmpLineWriter writer(path, 9, 8);
        EXPECT_TRUE(writer.writeLines(picture->plane().lines(0, 4), 0));
    }
    EXPECT_EQ(ReadFileBytes(path), "old picture");
    {
        BmpLineWriter writer(path, 9, 8);
        EXPECT_TRUE(writer.writeLines(picture->plane().lines(0, 4), 0));
        EXPECT_FALSE(writer.commit());
        EXPECT_EQ(writer.error(), "the picture's lines did not all arrive");
        EXPECT_EQ(ReadFileBytes(path), "old picture");
        // Lines that do not fit the picture are refused.
        BmpLineWriter misfit(path, 9, 8);
        EXPECT_FALSE(misfit.writeLines(picture->plane().lines(0, 4), 5));
        EXPECT_FALSE(misfit.commit());
    }
    EXPECT_EQ(ReadFileBytes(path), "old picture");
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// A pipe cannot take lines out of order: they are gathered and written in the file's order.
TEST(BmpLineWriter, AStreamGetsTheLinesInTheFilesOrder) {
    fixtures::TempDir dir;
    std::mt19937 random(5);
    auto picture = testing::RandomPicture(11, 7, random);
    const int fd = open(dir.file("stream.bmp").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    std::string error;
    EXPECT_TRUE(WriteInBlocks(*picture, "/dev/fd/" + std::to_string(fd), {3, 3}, &error)) << error;
    close(fd);
    EXPECT_EQ(ReadFileBytes(dir.file("stream.bmp")), picture->BmpBytes());
}

}  // namespace
}  // namespace kovis
