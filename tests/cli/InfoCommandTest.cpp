// kovis info (attributes and storage) and the dataset attributes that zero exclusion follows in
// kovis image and kovis composite.
#include <gtest/gtest.h>

#include "CliRunner.h"
#include "core/image/BmpReader.h"
#include "core/image/BandImage.h"
#include "fixtures/NetcdfStyleFiles.h"
#include "fixtures/TempDir.h"

namespace kovis {
namespace {

using testing::RunKovis;
using namespace fixtures;

class InfoCommand : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new TempDir;
        WriteNetcdfStyleFile(s_dir->file("granule.h5"));
    }
    static void TearDownTestSuite() { delete s_dir; }
    static std::string File() { return s_dir->file("granule.h5"); }
    static std::string Out(const std::string& name) { return s_dir->file(name); }
    static TempDir* s_dir;
};
TempDir* InfoCommand::s_dir = nullptr;

TEST_F(InfoCommand, FileShowsTheGlobalAttributes) {
    auto result = RunKovis({"info", File()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "File: " + File() +
                              "\n"
                              "Object: / (group)\n"
                              "Members: 4\n"
                              "\n"
                              "Attributes (3):\n"
                              "  Conventions  string[6]  scalar  \"CF-1.8\"\n"
                              "  orbit  int32  scalar  1234\n"
                              "  title  string[20]  scalar  \"Sample ocean granule\"\n");
}

TEST_F(InfoCommand, DatasetShowsAttributesAndStorage) {
    auto result = RunKovis({"info", File(), "/sst"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string& out = result.out;
    for (const char* line : {"Object: /sst (dataset)\n", "Attributes (6):\n", "  _FillValue  int16  scalar  -32767\n",
                             "  add_offset  float32  scalar  0\n", "  long_name  string[23]  scalar  \"sea surface temperature\"\n",
                             "  scale_factor  float32  scalar  0.01\n", "  units  string[8]  scalar  \"degree_C\"\n",
                             "  valid_range  int16  2  -300, 4500\n", "  Type: int16, little-endian\n", "  Shape: 40 x 60\n",
                             "  Layout: chunked, chunk 20 x 30\n", "  Filters: shuffle, deflate level 4\n",
                             "  Fill value: -32767 (user-defined)\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\nin\n" << out;
    // 4800 bytes of data, deflated: the stored size is smaller and the ratio above 1.
    const std::size_t size = out.find("  Size: ");
    ASSERT_NE(size, std::string::npos) << out;
    EXPECT_NE(out.find("bytes stored, 4,800 bytes of data (compression ratio ", size), std::string::npos) << out;
}

TEST_F(InfoCommand, LongValuesAreShortened) {
    auto result = RunKovis({"info", File(), "/group"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("  ramp  float64  100  0, 1, 2, 3, 4, 5, 6, 7, ... (100 values)\n"), std::string::npos)
        << result.out;
    EXPECT_EQ(result.out.find("Storage:"), std::string::npos);  // groups have none
}

TEST_F(InfoCommand, Refusals) {
    auto missingObject = RunKovis({"info", File(), "/nothing"});
    EXPECT_EQ(missingObject.status, 2);
    EXPECT_NE(missingObject.err.find("/nothing"), std::string::npos);
    auto notHdf = RunKovis({"info", Out("absent.h5")});
    EXPECT_EQ(notHdf.status, 2);
    EXPECT_EQ(notHdf.err.rfind("HDFファイルオープンエラー\n" + Out("absent.h5") + ": cannot open the file", 0), 0u)
        << notHdf.err;
    EXPECT_EQ(RunKovis({"info"}).status, 2);
    EXPECT_EQ(RunKovis({"info", File(), "/sst", "extra"}).status, 2);
}

// Grey value (blue byte) of picture pixel (x, y) of a BMP written by kovis image.
class Picture {
public:
    explicit Picture(const std::string& path) { ReadBmp(path, m_image); }
    int at(int x, int y) const {
        const int row = m_image.height() - 1 - y;  // bottom-up
        return m_image.bits()[static_cast<std::size_t>(row) * m_image.stride() + 3 * static_cast<std::size_t>(x)];
    }
    const BandImage& image() const { return m_image; }

private:
    BandImage m_image;
};

Picture ImageOf(const std::string& file, const std::string& dataset, bool exclude, const std::string& out) {
    auto result = RunKovis({"image", file, dataset, "--stretch", "minmax", exclude ? "--exclude-zero" : "--no-exclude-zero",
                            "-o", out});
    EXPECT_EQ(result.status, 0) << result.err;
    return Picture(out);
}

// Without exclusion the fill value 1e20 takes the whole stretch and every real value is black;
// with it the real values span 0 .. 255.
TEST_F(InfoCommand, ExcludeZeroLeavesOutTheFillValue) {
    Picture plain = ImageOf(File(), "/chlor", false, Out("chlor_plain.bmp"));
    EXPECT_EQ(plain.at(kGranulePixels - 1, 29), 0);
    Picture excluded = ImageOf(File(), "/chlor", true, Out("chlor.bmp"));
    EXPECT_EQ(excluded.at(0, 0), 0);                      // the smallest value
    EXPECT_EQ(excluded.at(kGranulePixels - 1, 29), 255);  // the largest real value
    EXPECT_EQ(excluded.at(5, 35), 255);                   // fill pixels lie above the range
}

// The land fill (-32767) and the value beyond valid_range (5000) stay out of the statistics: the
// largest valid value shows white, where 5000 would have left it grey.
TEST_F(InfoCommand, ExcludeZeroFollowsTheValidRange) {
    int maxR = 0, maxC = 0;
    for (int r = 0; r < kGranuleLines; ++r)
        for (int c = 0; c < kGranulePixels; ++c)
            if (!IsLand(r, c) && !(r == kGranuleLines - 1 && c == kGranulePixels - 1) &&
                SstValue(r, c) > SstValue(maxR, maxC))
                maxR = r, maxC = c;
    Picture excluded = ImageOf(File(), "/sst", true, Out("sst.bmp"));
    EXPECT_EQ(excluded.at(maxC, maxR), 255);
    Picture plain = ImageOf(File(), "/sst", false, Out("sst_plain.bmp"));
    EXPECT_LT(plain.at(maxC, maxR), 255);
}

// _Unsigned: 200 is stored as -56 but shows brighter than 100, with or without exclusion; the
// fill value -1 means 255 and is left out, so 254 (the largest count) is white.
TEST_F(InfoCommand, UnsignedBytesReadAsUnsigned) {
    int r200 = -1, c200 = -1, r100 = -1, c100 = -1, r254 = -1, c254 = -1;
    for (int r = 0; r < kGranuleLines; ++r)
        for (int c = 0; c + 1 < kGranulePixels; ++c) {
            if (CountValue(r, c) == 200) r200 = r, c200 = c;
            if (CountValue(r, c) == 100) r100 = r, c100 = c;
            if (CountValue(r, c) == 254) r254 = r, c254 = c;
        }
    ASSERT_GE(r200, 0);
    ASSERT_GE(r100, 0);
    ASSERT_GE(r254, 0);
    for (bool exclude : {false, true}) {
        Picture picture = ImageOf(File(), "/counts", exclude, Out("counts.bmp"));
        EXPECT_GT(picture.at(c200, r200), picture.at(c100, r100)) << exclude;
    }
    Picture excluded = ImageOf(File(), "/counts", true, Out("counts.bmp"));
    EXPECT_EQ(excluded.at(c254, r254), 255);
    EXPECT_EQ(excluded.at(kGranulePixels - 1, 0), 255);  // the fill value 255 itself
}

// The composite follows the same attributes per band.
TEST_F(InfoCommand, CompositeExcludesEachBandsFillValue) {
    auto result = RunKovis({"composite", File(), "/chlor", "/chlor", "/chlor", "--stretch", "minmax", "--exclude-zero",
                            "-o", Out("composite.bmp")});
    ASSERT_EQ(result.status, 0) << result.err;
    Picture composite(Out("composite.bmp"));
    EXPECT_EQ(composite.at(kGranulePixels - 1, 29), 255);
    EXPECT_EQ(composite.at(0, 0), 0);
}

}  // namespace
}  // namespace kovis
