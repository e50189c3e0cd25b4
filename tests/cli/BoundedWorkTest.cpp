// Work bounded by what was asked: outputs far beyond a granule's are refused before anything is
// read, malformed inputs are refused by name, long lines do not stall.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

#include "CliRunner.h"
#include "core/hdf/H5Writer.h"
#include "fixtures/AttributeFiles.h"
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

// HDF5 decodes an attribute whole, values included, even to name it: an object whose attributes
// kept outside its header take more than the 64 MiB read at most shows their number and size and
// decodes none. A decoder capped at 96 MiB could not hold the 65 MiB attribute twice (the heap
// object and its decoded copy), so its answer shows that nothing was decoded; smaller attributes
// and the other objects of the file are listed as always.
TEST(KovisBoundedWork, LargeAttributesAreNotDecoded) {
    fixtures::TempDir dir;
    fixtures::WriteLargeAttributeFile(dir.file("large.h5"), std::uint64_t{65} << 20);
    fixtures::WriteLargeAttributeFile(dir.file("medium.h5"), std::uint64_t{2} << 20);
    // The decoder reads the small attributes beside a large one; decoding in-process (or under a
    // sanitizer's allocator, which cannot refuse one request alone) reads none of that object's.
#if defined(__SANITIZE_ADDRESS__)
    const bool oneByOne = false;
#else
    const bool oneByOne = true;
#endif
    const std::string notRead = "  not read: 1 attribute of more than the 67,108,864 bytes read at most (their name is "
                                "stored with their values; 68,1";
    struct Case {
        const char* file;
        const char* object;
        bool inProcess;
        std::string expected;
    } cases[] = {
        {"large.h5", "/", false,
         oneByOne ? "Attributes (3):\n  small  int32  scalar  7\n  title  string[8]  scalar  \"granule\"\n" + notRead
                  : "Attributes (3):\n  not read: they take 68,1"},
        {"large.h5", "/", true, "Attributes (3):\n  not read: they take 68,1"},
        {"large.h5", "/Data/x", false, "Attributes (1):\n  units  string[2]  scalar  \"K\"\n"},
        {"medium.h5", "/", false,
         "Attributes (3):\n  big  float64  262144  0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, ... (262144 values)\n"
         "  small  int32  scalar  7\n  title  string[8]  scalar  \"granule\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.object + (c.inProcess ? " in-process" : ""));
        std::vector<std::string> args{"--memory-limit", "96", "info", dir.file(c.file), c.object};
        if (c.inProcess) args.insert(args.begin(), "--in-process");
        auto result = RunKovis(args);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        EXPECT_NE(result.out.find(c.expected), std::string::npos) << result.out;
    }
    auto large = RunKovis({"--in-process", "info", dir.file("large.h5")});
    EXPECT_NE(large.out.find(" bytes, more than the 67,108,864 read at most\n"), std::string::npos) << large.out;
}

// The scale, offset and units beside a large attribute still make the physical values.
TEST(KovisBoundedWork, SmallAttributesBesideALargeOneAreRead) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator cannot refuse one request alone";
#endif
    fixtures::TempDir dir;
    fixtures::WriteScaledLargeAttributeFile(dir.file("scaled.h5"), std::uint64_t{65} << 20);
    auto stats = RunKovis({"--memory-limit", "96", "stats", dir.file("scaled.h5"), "/Data/scaled"});
    ASSERT_EQ(stats.status, 0) << stats.err;
    EXPECT_NE(stats.out.find("min 10.5\nmax 11.5\n"), std::string::npos) << stats.out;
    auto info = RunKovis({"--memory-limit", "96", "info", dir.file("scaled.h5"), "/Data/scaled"});
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("Attributes (4):\n  add_offset  float32  scalar  10\n  scale_factor  float32  scalar  0.5\n"
                            "  units  string[2]  scalar  \"K\"\n  not read: 1 attribute of more than"),
              std::string::npos)
        << info.out;
}

// Run under a lower address-space limit than the decoder's own cap (ulimit -v), a read that
// needs more says which limit it reached: the one the program was started under, not the cap.
TEST(KovisBoundedWork, AnInheritedAddressSpaceLimitIsTheOneNamed) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit";
#else
    fixtures::TempDir dir;
    {
        // One stored chunk of 64 MiB of zeros: a file of a few hundred kilobytes.
        hdf::H5Writer w(dir.file("chunk.h5"));
        w.dataset("/d", hdf::StoredType::Float32, {4096, 4096}, std::vector<float>(4096 * 4096), {4096, 4096}, 1);
    }
    const std::string command = "ulimit -v 131072; exec '" KOVIS_CLI_PATH "' image '" + dir.file("chunk.h5") +
                                "' /d -o '" + dir.file("out.bmp") + "' 2> '" + dir.file("err.txt") + "'";
    const int status = std::system(command.c_str());
    const std::string err = fixtures::ReadFileBytes(dir.file("err.txt"));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2) << err;
    EXPECT_NE(err.find("the address-space limit of 128 MiB this program was started under (ulimit -v)"),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("the decoder's memory limit"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.bmp")));
#endif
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
