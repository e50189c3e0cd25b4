// Work bounded by what was asked: outputs far beyond a granule's are refused before anything is
// read, malformed inputs are refused by name, long lines do not stall.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "CliRunner.h"
#include "fixtures/BitmapFiles.h"
#include "fixtures/ExternalFiles.h"
#include "fixtures/TempDir.h"

namespace kovis {
namespace {

using testing::RunKovis;

// 40000 x 40000 cells of at least 9 bytes: 14.4 GB of text from a file of a few kilobytes. It is
// refused at once (beyond 10 GiB, or beyond the disk's free space) and nothing is written.
TEST(KovisBoundedWork, AHugeTableNeedsForceAndIsRefusedBeforeReading) {
    fixtures::TempDir dir;
    fixtures::WriteHugeUnwrittenFile(dir.file("huge.h5"), 65536);
    auto result = RunKovis({"table", dir.file("huge.h5"), "/huge", "--size", "40000,40000", "-o", dir.file("t.csv")}, 60);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, 2) << result.err;
    const bool overLimit = result.err.find("more than 10737418240 bytes (10.0 GiB); add --force") != std::string::npos;
    const bool overDisk = result.err.find("but its file system has") != std::string::npos;
    EXPECT_TRUE(overLimit || overDisk) << result.err;
    EXPECT_NE(result.err.find("14400000000 bytes"), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("t.csv")));
    // An ordinary region of the same dataset is written without asking.
    auto small = RunKovis({"table", dir.file("huge.h5"), "/huge", "--size", "3,2"});
    EXPECT_EQ(small.status, 0) << small.err;
    EXPECT_EQ(small.out, "       0,       0,       0\n       0,       0,       0\n");
}

// Random bytes, a wrong size or a word among the numbers are no filter list.
TEST(KovisBoundedWork, MalformedFilterListsAreRefusedByLine) {
    fixtures::TempDir dir;
    fixtures::WriteRandomBitmap(dir.file("in.bmp"), 4, 3, 1);
    std::mt19937 random(7);
    std::string noise(4096, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    struct Case {
        std::string text, expected;
    } cases[] = {
        {noise, "of the filter list "},
        {"ok,1,0,9,1,1,1,1,1,1,1,1,1\nbad,1,0,9,1,1,1,x,1,1,1,1,1\n", "line 2 of the filter list has \"x\""},
        {"size,1,0,7,1,1,1,1,1,1,1\n", "has the size 7, not 9 or 25"},
        {"short,1,0,9,1,1,1\n", "has 3 coefficients for the size 9"},
        {"long,1,0,9," + std::string(70000, '1') + "\n", "line 1 is longer than 65536 bytes"},
    };
    for (const Case& c : cases) {
        fixtures::WriteFileBytes(dir.file("list.dat"), c.text);
        auto result = RunKovis({"filter", dir.file("in.bmp"), dir.file("out.bmp"), "--list", dir.file("list.dat")});
        EXPECT_EQ(result.status, 2) << c.expected;
        EXPECT_NE(result.err.find(c.expected), std::string::npos) << result.err;
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.bmp")));
    }
}

}  // namespace
}  // namespace kovis
