// kovis image and kovis composite: the bitmap bytes the image windows save, and the refusals.
#include <gtest/gtest.h>

#include <filesystem>

#include "CliRunner.h"
#include "fixtures/ImageFiles.h"
#include "fixtures/TempDir.h"
#include "core/image/CompositeReading.h"
#include "core/image/ImageReading.h"

namespace kovis {
namespace {

using testing::RunKovis;

// The image file is written once and only read by the tests. Their pictures go into the same
// directory, which is why each comparison uses a file name of its own.
class PictureCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new fixtures::TempDir;
        fixtures::WriteImageFile(s_dir->file("image.h5"));
    }
    static void TearDownTestSuite() { delete s_dir; }
    static std::string File() { return s_dir->file("image.h5"); }
    static std::string Out(const std::string& name) { return s_dir->file(name); }
    static fixtures::TempDir* s_dir;
};
fixtures::TempDir* PictureCommands::s_dir = nullptr;

// The bytes the image document builds for the same plane, region and display choices.
TEST_F(PictureCommands, ImageWritesTheDocumentsPicture) {
    // Each option here has a counterpart in the settings made by hand below; change one and the
    // other must follow, or the bytes differ.
    auto result = RunKovis({"image", File(), "/cube", "--plane", "3-2", "--slice", "1=1", "--start", "3,2", "--size",
                            "40,30", "--stride", "2,1", "--scale", "3", "--stretch", "3sigma", "--rainbow",
                            "--exclude-zero", "-o", Out("cube.bmp")});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");

    hdf::HdfFile file = hdf::HdfFile::Open(File());
    ImageDataset dataset;
    // The inspect and read calls return something that is true on failure, hence ASSERT_FALSE,
    // whereas ApplyRoles returns true on success.
    ASSERT_FALSE(InspectImageDataset(file, "/cube", dataset));
    // One entry per dimension, up to five: index 1 fixes the first, the second runs along lines
    // and the third along pixels, matching --slice 1=1 and --plane 3-2. The cube has three
    // dimensions, so the last two entries are filler.
    ASSERT_TRUE(ApplyRoles(dataset.plane, {1, kRoleLine, kRolePixel, kRolePixel, kRolePixel}));
    // The defaults come after the roles, which decide the axes the region refers to, and before
    // the overrides, which they would otherwise replace. The line stride is left at its default,
    // the 1 of --stride 2,1. ComputeCounts follows last because it works from the finished region.
    SetDefaultRegion(dataset.plane);
    dataset.plane.region.startPixel = 3;
    dataset.plane.region.startLine = 2;
    dataset.plane.region.sizePixel = 40;
    dataset.plane.region.sizeLine = 30;
    dataset.plane.region.stridePixel = 2;
    dataset.plane.region.scale = 3;
    ComputeCounts(dataset.plane);
    BandImage picture;
    ASSERT_FALSE(ReadImage(file, "/cube", dataset, {{ColourMapId::Rainbow}, kStretchThreeSigma, true}, picture));
    EXPECT_EQ(picture.width(), 6);  // 40 / 2 = 20 elements, 1/3 of them
    // The entire file is compared, so headers, row order and padding must agree as well as the
    // colours.
    EXPECT_EQ(fixtures::ReadFileBytes(Out("cube.bmp")), picture.BmpBytes());
}

TEST_F(PictureCommands, CompositeWarnsAndTakesTheSmallestSize) {
    auto result = RunKovis({"composite", File(), "/001", "/002", "/003", "-o", Out("bgr.bmp")});
    ASSERT_EQ(result.status, 0) << result.err;
    // The message says that the bands differ in size. It is a warning only: the status stays 0 and
    // the picture is written.
    EXPECT_EQ(result.err, "異なるサイズのバンドがあります\n");
    std::string bytes = fixtures::ReadFileBytes(Out("bgr.bmp"));
    ASSERT_EQ(bytes.size(), 54u + 2972u * 800u);  // 990 pixels: 2970 bytes padded to 2972
    // Top-left pixel is the last buffer row: blue, green, red of line 0.
    const std::size_t top = 54 + 2972u * 799u;
    // Pixel 9 starts at byte 27 of its row, with blue at 27, green at 28 and red at 29. The casts
    // matter because char may be signed, in which case a stored 200 would compare as -56.
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[top + 3 * 9]), fixtures::BlueValue(0, 9));
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[top + 3 * 9 + 1]), fixtures::GreenValue(0, 9));
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[top + 3 * 9 + 2]), fixtures::RedValue(0, 9));
}

// Band texts with dimension parts, a stretch and a region, against the core reading.
TEST_F(PictureCommands, CompositeOfCubePlanes) {
    auto result = RunKovis({"composite", File(), "/cube[2,*,*]", "/cube[1,*,*]", "/u16", "--size", "30,20",
                            "--no-exclude-zero", "-o", Out("cube3.bmp")});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "異なるサイズのバンドがあります\n");
    hdf::HdfFile file = hdf::HdfFile::Open(File());
    std::array<BandRoles, 3> roles{};
    // The number in the band text fixes the first dimension, and the two stars become line and
    // pixel in that order. /u16 has no bracket part and takes its first two dimensions as line and
    // pixel.
    roles[0] = {2, kLineAxis, kPixelAxis, 0, 0};
    roles[1] = {1, kLineAxis, kPixelAxis, 0, 0};
    roles[2] = {kLineAxis, kPixelAxis, 0, 0, 0};
    CompositeInspection inspection;
    ASSERT_FALSE(InspectComposite(file, {"/cube", "/cube", "/u16"}, roles, inspection));
    // The one region applies to all three bands and starts from the inspection's own plane, so
    // only the two sizes given on the command line are changed before the counts are computed.
    PlaneSelection region = CompositeRegionPlane(inspection);
    region.region.sizePixel = 30;
    region.region.sizeLine = 20;
    ComputeCounts(region);
    BandImage picture;
    // The command names no --stretch, so equal bytes also show that min-max is its default for a
    // composite.
    ASSERT_FALSE(ReadComposite(file, inspection, region, {kStretchMinMax, false}, picture));
    EXPECT_EQ(fixtures::ReadFileBytes(Out("cube3.bmp")), picture.BmpBytes());
}

TEST_F(PictureCommands, RefusalsCarryTheViewersMessages) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The refused commands of the table share this name, so one existence check afterwards covers
    // them all.
    const std::string out = Out("never.bmp");
    // The limits in the messages depend on the other options. /field is 400 values wide, so
    // --start 1,0 leaves 399, and the default size of 400 no longer fits. The count per axis is
    // size divided by stride, rounded down: 5 / 6 = 0 and 1 / 1 = 1 give the "0 x 1 values" of the
    // empty region.
    const Case cases[] = {
        {{"image", File(), "/line", "-o", out}, "次元数は５次元までです\n"},
        {{"image", File(), "/i64", "-o", out}, "イメージデータとして対応していない型です[符号付き8バイト整数]\n"},
        {{"image", File(), "/missing", "-o", out},
         "HDFファイルオープンエラー\n" + File() + ": /missing: cannot open the dataset (object 'missing' doesn't exist)\n"},
        {{"image", File(), "/field", "--start", "1,0", "-o", out},
         "the region reaches beyond the plane of 400 x 300 values: --size pixel 0 から 399 までの整数を入力してください。\n"},
        {{"image", File(), "/field", "--scale", "51", "-o", out}, "1 から 50 までの整数を入力してください。\n"},
        {{"image", File(), "/field", "--stride", "0,1", "-o", out}, "1 から 4294967295 までの整数を入力してください。\n"},
        {{"image", File(), "/cube", "--slice", "1=3", "-o", out}, "断面次元の指定が不正です\n"},
        {{"composite", File(), "/001", "/nothing", "/003", "-o", out},
         "HDFファイルオープンエラー\n" + File() + ": /nothing: cannot open the dataset (object 'nothing' doesn't exist)\n"},
        {{"composite", File(), "/nothing", "/cube[1,*,*]", "/nothing", "-o", out},
         "HDFファイルオープンエラー\n" + File() + ": /nothing: cannot open the dataset (object 'nothing' doesn't exist)\n"},
        {{"composite", File(), "/001", "/line", "/003", "-o", out}, "次元数は５次元までです\n"},
        {{"composite", File(), "/001", "/002", "/i64", "-o", out}, "イメージデータとして対応していない型です[符号付き8バイト整数]\n"},
        {{"image", File(), "/field", "--size", "0,0", "-o", out},
         "the region is empty: --size must reach at least one --stride on each axis (now 0 x 0 values)\n"},
        {{"image", File(), "/field", "--size", "5,1", "--stride", "6,1", "-o", out},
         "the region is empty: --size must reach at least one --stride on each axis (now 0 x 1 values)\n"},
        {{"composite", File(), "/cube[a,*,*]", "/001", "/002", "-o", out},
         "kovis composite: the band text /cube[a,*,*] has the item \"a\", which is neither \"*\" nor an index\n"},
        {{"composite", File(), "/001", "/cube[[2],*,*]", "/002", "-o", out},
         "kovis composite: the band text /cube[[2],*,*] must end with one [...] part\n"},
        {{"composite", File(), "/001", "/002", "/cube[2,*,*]x", "-o", out},
         "kovis composite: the band text /cube[2,*,*]x must end with one [...] part\n"},
    };
    for (const Case& c : cases) {
        auto result = RunKovis(c.args);
        // args[2] is the first dataset or band text, printed to tell which case failed.
        EXPECT_EQ(result.status, 2) << c.args[2];
        EXPECT_EQ(result.err, c.message) << c.args[2];
    }
    // Has to come before the runs below, because the one with /001 and no stretch succeeds and
    // writes this very file.
    EXPECT_FALSE(std::filesystem::exists(out));
    auto absent = RunKovis({"image", s_dir->file("none.h5"), "/field", "-o", out});
    EXPECT_EQ(absent.status, 2);
    EXPECT_EQ(absent.err.rfind("HDFファイルオープンエラー\n" + s_dir->file("none.h5") + ": cannot open the file", 0), 0u)
        << absent.err;
    // "no stretch" only where the dialogs offer it; unsigned bytes may take it.
    EXPECT_EQ(RunKovis({"image", File(), "/u16", "--stretch", "none", "-o", out}).status, 2);
    // The same option is accepted here with status 0, so the refusal of /u16 above is due to its
    // type and not to the option.
    EXPECT_EQ(RunKovis({"image", File(), "/001", "--stretch", "none", "-o", out}).status, 0);
    EXPECT_EQ(RunKovis({"image", File(), "/001"}).status, 2);  // -o is required
    // "--" ends the options: what follows is positional, whatever it looks like.
    auto ended = RunKovis({"image", "-o", Out("ended.bmp"), "--", File(), "/001"});
    // -o comes before "--" and is still read as an option, while the file and dataset after it are
    // taken as positional.
    EXPECT_EQ(ended.status, 0) << ended.err;
    EXPECT_EQ(RunKovis({"image", File(), "--", "/001", "-o", out}).status, 2);  // "-o" is a third positional
    EXPECT_EQ(RunKovis({"ls", "--", File()}).status, 0);
    // The input is fine and only the output directory is missing, which gives status 1 where
    // refused input gives 2. The expected words say that the file could not be saved.
    auto failed = RunKovis({"image", File(), "/001", "-o", s_dir->file("no/dir.bmp")});
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.err.find("を保存できませんでした。"), std::string::npos);
}

}  // namespace
}  // namespace kovis
