/*
 * Checks ReadBmp by writing BMP files into a temporary directory, reading them into a BandImage
 * and looking at the result. Accepted files are compared by size, by single pixel bytes or by the
 * bytes the image gives back. Refused files must raise BmpReadError, and a table of unsuitable
 * inputs pairs each with a piece of the message it must produce.
 */
#include <gtest/gtest.h>

#include "fixtures/BitmapFiles.h"
#include "fixtures/TempDir.h"
#include "core/image/BmpReader.h"

namespace kovis {
namespace {

TEST(BmpReader, ReadsBackWhatTheViewerSaves) {
    fixtures::TempDir dir;
    // Rows are padded to a multiple of four bytes, so the widths vary the padding: width 1 has 3
    // bytes and takes one more, width 2 has 6 and takes two, width 4 has 12 and takes none.
    for (auto [width, height] : {std::pair{1, 1}, {2, 2}, {5, 3}, {4, 7}, {33, 2}}) {
        std::string bytes = fixtures::WriteRandomBitmap(dir.file("a.bmp"), width, height, 7);
        BandImage image;
        ReadBmp(dir.file("a.bmp"), image);
        EXPECT_EQ(image.width(), width);
        EXPECT_EQ(image.height(), height);
        EXPECT_EQ(image.BmpBytes(), bytes);
    }
}

TEST(BmpReader, TopDownRowsAndLargerHeadersAreAccepted) {
    fixtures::TempDir dir;
    // 1 x 2, top-down: the first stored row is the top line.
    std::string rows = std::string("\x01\x02\x03\x00", 4) + std::string("\x04\x05\x06\x00", 4);
    // The negative height marks the rows as stored top-down; 124 is the header size, against 40 in
    // most cases below.
    fixtures::BmpLayout layout{1, -2, 24, 0, 124, 1};
    fixtures::WriteFileBytes(dir.file("t.bmp"), fixtures::MakeBmpBytes(layout, rows));
    BandImage image;
    ReadBmp(dir.file("t.bmp"), image);
    ASSERT_EQ(image.height(), 2);
    EXPECT_EQ(image.plane().line(0)[0], 1);
    EXPECT_EQ(image.plane().line(1)[2], 6);
    EXPECT_EQ(image.header().height, 2);  // kept bottom-up, as every picture of the viewer
}

TEST(BmpReader, RefusesOtherFilesWithAClearMessage) {
    fixtures::TempDir dir;
    // 48 bytes are enough for 4 x 3 pixels at 24 bits (3 rows of 12), so such cases fail on their
    // header alone; 4 x 5 needs 60 and counts as truncated.
    const std::string pixels(48, '\x10');
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"text", "hello, not a picture", "not a BMP file"},
        {"empty", "", "not a BMP file"},
        {"8-bit", fixtures::MakeBmpBytes({4, 3, 8, 0, 40, 1}, pixels), "only 24-bit BMP files can be processed (this one has 8 bits per pixel)"},
        {"32-bit", fixtures::MakeBmpBytes({4, 3, 32, 0, 40, 1}, pixels), "this one has 32 bits per pixel"},
        {"compressed", fixtures::MakeBmpBytes({4, 3, 24, 1, 40, 1}, pixels), "only uncompressed BMP files"},
        {"core header", fixtures::MakeBmpBytes({4, 3, 24, 0, 12, 1}, pixels), "unsupported BMP header"},
        {"no width", fixtures::MakeBmpBytes({0, 3, 24, 0, 40, 1}, pixels), "damaged BMP header"},
        {"no height", fixtures::MakeBmpBytes({4, 0, 24, 0, 40, 1}, pixels), "damaged BMP header"},
        {"truncated", fixtures::MakeBmpBytes({4, 5, 24, 0, 40, 1}, pixels), "shorter than its picture"},
        {"huge", fixtures::MakeBmpBytes({2000000000, 2000000000, 24, 0, 40, 1}, pixels), "shorter than its picture"},
    };
    for (const auto& c : cases) {
        fixtures::WriteFileBytes(dir.file("x.bmp"), c.bytes);
        BandImage image;
        try {
            ReadBmp(dir.file("x.bmp"), image);
            // ADD_FAILURE does not throw, so the loop goes on to the next case.
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const BmpReadError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.name << ": " << error.what();
        }
    }
    BandImage image;
    EXPECT_THROW(ReadBmp(dir.file("missing.bmp"), image), BmpReadError);
}

}  // namespace
}  // namespace kovis
