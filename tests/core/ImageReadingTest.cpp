// The image documents' reading: inspection, refusals, region and scale, the composite.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "core/catalogue/ObjectCatalogue.h"
#include "core/image/CompositeReading.h"
#include "core/image/ImageReading.h"
#include "core/strings/Messages.h"
#include "core/strings/StringTable.h"
#include "fixtures/CfValueFiles.h"
#include "fixtures/ChunkedFiles.h"
#include "fixtures/ImageFiles.h"
#include "fixtures/TempDir.h"

namespace kovis {
namespace {

// The image file is written once for the whole suite and shared through the static directory, so a
// test must not change it: the others would see the change.
class ImageReading : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new fixtures::TempDir;
        fixtures::WriteImageFile(s_dir->file("image.h5"));
    }
    static void TearDownTestSuite() { delete s_dir; }
    static std::string Path() { return s_dir->file("image.h5"); }
    static fixtures::TempDir* s_dir;
};
fixtures::TempDir* ImageReading::s_dir = nullptr;

// A refusal comes back as a message that converts to true, while a dataset that cannot be opened
// throws. The cube is accepted although the plane to show is not settled yet;
// needsDimensionChoice() reports that.
TEST_F(ImageReading, RefusesRankAndType) {
    hdf::HdfFile file = hdf::HdfFile::Open(Path());
    ImageDataset dataset;
    EXPECT_EQ(InspectImageDataset(file, "/line", dataset).text(), "次元数は５次元までです");
    EXPECT_EQ(InspectImageDataset(file, "/i64", dataset).text(), "イメージデータとして対応していない型です[符号付き8バイト整数]");
    EXPECT_EQ(InspectImageDataset(file, "/compound", dataset).number, msg::kUnsupportedType);
    EXPECT_THROW(InspectImageDataset(file, "/missing", dataset), hdf::HdfError);
    EXPECT_FALSE(InspectImageDataset(file, "/cube", dataset));
    EXPECT_TRUE(dataset.plane.needsDimensionChoice());
}

// 1000 x 800 bytes at stride 2 and scale 2: 500 x 400 elements read, a 250 x 200 picture whose
// pixel (i, j) is file element (4i, 4j).
TEST_F(ImageReading, StrideAndScaleThinTheRegion) {
    hdf::HdfFile file = hdf::HdfFile::Open(Path());
    ImageDataset dataset;
    ASSERT_FALSE(InspectImageDataset(file, "/001", dataset));
    SetDefaultRegion(dataset.plane);
    dataset.plane.region.stridePixel = dataset.plane.region.strideLine = 2;
    dataset.plane.region.scale = 2;
    // Has to follow the changes to stride and scale, since the counts are derived from them: 1000
    // pixels at stride 2 give 500.
    ASSERT_TRUE(ComputeCounts(dataset.plane));
    EXPECT_EQ(dataset.plane.countPixel, 500u);
    BandImage picture;
    ImageDisplay display;
    // Without a stretch the file's bytes reach the picture unchanged and can be compared directly.
    display.stretch = kStretchNone;
    ASSERT_FALSE(ReadImage(file, "/001", dataset, display, picture));
    ASSERT_EQ(picture.width(), 250);
    ASSERT_EQ(picture.height(), 200);
    for (int j : {0, 7, 199})
        for (int i : {0, 13, 249}) {
            const std::uint8_t* p = picture.plane().line(j) + 3 * i;
            EXPECT_EQ(p[0], fixtures::RedValue(4 * j, 4 * i));
            EXPECT_EQ(p[1], p[0]);
            EXPECT_EQ(p[2], p[0]);
        }
    display.colourMap.id = ColourMapId::Rainbow;  // rainbow: value 0 at (0, 0) is black, the palette elsewhere
    ASSERT_FALSE(ReadImage(file, "/001", dataset, display, picture));
    // Pixel (1, 1) of the picture is file element (4, 4). Its three bytes start at offset 3 and
    // run blue, green, red, whereas a palette entry runs red, green, blue; hence rgb[2] at offset
    // 3 and rgb[0] at offset 5.
    const auto& rgb = BandImage::RainbowPalette()[fixtures::RedValue(4, 4)];
    EXPECT_EQ(picture.plane().line(1)[3], rgb[2]);
    EXPECT_EQ(picture.plane().line(1)[5], rgb[0]);
}

TEST_F(ImageReading, RegionBeyondThePlaneIsAnHdfError) {
    hdf::HdfFile file = hdf::HdfFile::Open(Path());
    ImageDataset dataset;
    ASSERT_FALSE(InspectImageDataset(file, "/field", dataset));
    SetDefaultRegion(dataset.plane);
    dataset.plane.region.startPixel = 10;
    // The result is left unchecked, because the refusal expected here is the exception from
    // ReadImage.
    ComputeCounts(dataset.plane);
    BandImage picture;
    EXPECT_THROW(ReadImage(file, "/field", dataset, {}, picture), hdf::HdfError);
}

// Inspects three bands given in the order red, green, blue. Without a message pointer any refusal
// fails the test; with one, the message is handed back and the caller judges it. Only the red
// band's roles can be varied, and an HdfError passes through.
CompositeInspection Inspect(const hdf::HdfFile& file, std::array<std::string, 3> paths, ReadingMessage* message = nullptr,
                            BandRoles redRoles = {kLineAxis, kPixelAxis, 0, 0, 0}) {
    std::array<BandRoles, 3> roles{};
    // The first dimension runs down the lines and the second along the pixels, which is what a
    // two-dimensional band needs.
    for (auto& r : roles) r = {kLineAxis, kPixelAxis, 0, 0, 0};
    roles[0] = redRoles;
    CompositeInspection inspection;
    ReadingMessage m = InspectComposite(file, paths, roles, inspection);
    if (message) *message = m;
    else EXPECT_FALSE(m) << m.text();
    return inspection;
}

TEST_F(ImageReading, CompositeInformationCaptionAndSmallestSize) {
    hdf::HdfFile file = hdf::HdfFile::Open(Path());
    CompositeInspection inspection = Inspect(file, {"/001", "/002", "/003"});
    // The text lists blue first, the reverse of the order in which the paths are given.
    EXPECT_EQ(inspection.infoText,
              "[B]\r\n/003 dim( 800 990 )\r\n     type:符号なし１バイト整数\r\n"
              "[G]\r\n/002 dim( 800 1000 )\r\n     type:符号なし１バイト整数\r\n"
              "[R]\r\n/001 dim( 800 1000 )\r\n     type:符号なし１バイト整数\r\n");
    EXPECT_TRUE(inspection.sizesDiffer);
    // The common size is the smallest of the bands: /003 has 990 pixels where the others have
    // 1000.
    EXPECT_EQ(inspection.width, 990u);
    EXPECT_EQ(inspection.height, 800u);
    EXPECT_EQ(inspection.needsStretch, 0);
    EXPECT_EQ(DefaultCompositeDisplay(inspection).stretch, kStretchNone);
    // The caption keeps only the last part of the file's path.
    EXPECT_EQ(CompositeCaption(inspection, "/data/x.h5"), "Color Image : R:/001 G:/002 B:/003 (x.h5)");
    EXPECT_EQ(CompositeCaption(Inspect(file, {"/group/band", "/002", "/001"}), "f"), "Color Image : R:/group/band G:/002 B:/001 (f)");
    EXPECT_FALSE(Inspect(file, {"/001", "/002", "/001"}).sizesDiffer);
    // With /u16 as one band the bytes can no longer be shown as they are, so the default display
    // changes from no stretch to min-max with zeros excluded.
    CompositeInspection mixed = Inspect(file, {"/u16", "/002", "/001"});
    EXPECT_EQ(mixed.needsStretch, 1);
    EXPECT_EQ(DefaultCompositeDisplay(mixed).stretch, kStretchMinMax);
    EXPECT_TRUE(DefaultCompositeDisplay(mixed).excludeZero);
}

TEST_F(ImageReading, CompositeWritesEachBandIntoItsByte) {
    hdf::HdfFile file = hdf::HdfFile::Open(Path());
    CompositeInspection inspection = Inspect(file, {"/001", "/002", "/003"});
    PlaneSelection region = CompositeRegionPlane(inspection);
    // The counts must be computed before ReadComposite is given the region.
    ComputeCounts(region);
    BandImage picture;
    ASSERT_FALSE(ReadComposite(file, inspection, region, DefaultCompositeDisplay(inspection), picture));
    ASSERT_EQ(picture.width(), 990);
    ASSERT_EQ(picture.height(), 800);
    // Both corners of the 990 x 800 picture, and a point whose row and column differ, so that
    // exchanged indices would be noticed.
    for (auto [r, c] : {std::pair{0, 0}, std::pair{5, 17}, std::pair{799, 989}}) {
        const std::uint8_t* p = picture.plane().line(r) + 3 * c;
        EXPECT_EQ(p[0], fixtures::BlueValue(r, c));
        EXPECT_EQ(p[1], fixtures::GreenValue(r, c));
        EXPECT_EQ(p[2], fixtures::RedValue(r, c));
    }
}

TEST_F(ImageReading, CompositeRefusals) {
    hdf::HdfFile file = hdf::HdfFile::Open(Path());
    ReadingMessage message;
    Inspect(file, {"/001", "/i64", "/003"}, &message);
    EXPECT_EQ(message.number, msg::kUnsupportedType);
    Inspect(file, {"/001", "/002", "/line"}, &message);
    EXPECT_EQ(message.number, msg::kTooManyDimensions);
    Inspect(file, {"/cube", "/002", "/001"}, &message, {kLineAxis, 0, 0, 0, 0});  // no pixel axis
    EXPECT_EQ(message.number, msg::kInvalidPlane);
    Inspect(file, {"/cube", "/002", "/001"}, &message, {3, kLineAxis, kPixelAxis, 0, 0});  // 3 of 0..2
    EXPECT_EQ(message.number, msg::kInvalidPlane);
    // A two-dimensional band with its first dimension fixed at 0 has a line axis but no pixel axis
    // left, so it makes no plane.
    Inspect(file, {"/001", "/002", "/001"}, &message, {0, kLineAxis, 0, 0, 0});
    EXPECT_EQ(message.number, msg::kInvalidPlane);
    EXPECT_THROW(Inspect(file, {"/001", "/nothing", "/003"}), hdf::HdfError);

    // A band that names no dataset is refused before any read.
    EXPECT_FALSE(ResolveCompositeBands({1, -1, 2}, {"/001", "/002", "/003"}, nullptr));
    std::ostringstream errors;
    WalkResult walk = WalkFile(Path(), errors);
    ASSERT_TRUE(walk.opened);
    const int number = FindBandNumber(walk.catalogue, "/002");
    // With a catalogue the numbers decide: the stale path is replaced by the one the catalogue
    // holds for that number.
    auto paths = ResolveCompositeBands({number, number, number}, {"stale", "", ""}, &walk.catalogue);
    ASSERT_TRUE(paths);
    EXPECT_EQ((*paths)[0], "/002");
    // A number the catalogue does not know refuses the whole set, even though all three paths are
    // usable.
    EXPECT_FALSE(ResolveCompositeBands({number, 999, number}, {"/002", "/002", "/002"}, &walk.catalogue));
    // Without a catalogue the given paths are used, with the bracketed selection cut off.
    EXPECT_EQ(ResolveCompositeBands({0, 0, 0}, {"/a[*,*]", "/b", "/c"}, nullptr)->at(0), "/a");
}

// Handed over in blocks of lines (kovis composite to a BMP), a composite is the one made whole:
// bands of several types, layouts and no data, every stretch, blocks of one line to all lines.
TEST(CompositeInBlocks, IsTheWholePicture) {
    fixtures::TempDir dir;
    fixtures::WriteImageFile(dir.file("image.h5"));
    fixtures::WriteLargeRegionFile(dir.file("large.h5"));
    fixtures::WriteCfValueFile(dir.file("cf.h5"));
    struct Case {
        std::string file;
        std::array<std::string, 3> bands;
        bool chunked;  // a band in chunks: a stretch with statistics makes the composite whole
    };
    const Case cases[] = {
        {"image.h5", {"/u16", "/002", "/001"}, false},
        {"large.h5", {"/contig", "/contig", "/contig"}, false},
        {"large.h5", {"/chunked", "/contig", "/chunked"}, true},  // deflated chunks of 96 lines
        {"cf.h5", {"/scaled", "/scaled", "/ranged"}, false},   // no data, and bands of two sizes
    };
    for (const Case& c : cases) {
        hdf::HdfFile file = hdf::HdfFile::Open(dir.file(c.file));
        const CompositeInspection inspection = Inspect(file, c.bands);
        PlaneSelection region = CompositeRegionPlane(inspection);
        ASSERT_TRUE(ComputeCounts(region));
        for (int stretch : {kStretchMinMax, kStretchThreeSigma, kStretchNone})
            for (bool excludeZero : {false, true}) {
                const CompositeDisplay display{stretch, excludeZero, {9, 8, 7}};
                BandImage whole;
                ASSERT_FALSE(ReadComposite(file, inspection, region, display, whole));
                for (std::size_t blockBytes : {std::size_t{0}, std::size_t{1}, std::size_t{100000}}) {
                    SCOPED_TRACE(c.file + " " + c.bands[0] + ", stretch " + std::to_string(stretch) +
                                 ", blocks of " + std::to_string(blockBytes) + " bytes");
                    BandImage assembled, untouched;
                    ASSERT_TRUE(assembled.Create(whole.width(), whole.height()));
                    int next = 0;
                    CompositeReadOptions options;
                    options.blockBytes = blockBytes;
                    options.finishedLines = [&](ConstPixelPlane lines, int first) {
                        EXPECT_EQ(first, next);
                        for (int r = 0; r < lines.height; ++r)
                            std::copy_n(lines.line(r), 3 * static_cast<std::size_t>(lines.width),
                                        assembled.plane().line(first + r));
                        next = first + lines.height;
                        return true;
                    };
                    ASSERT_FALSE(ReadComposite(file, inspection, region, display, untouched, options));
                    if (c.chunked && stretch != kStretchNone) {
                        EXPECT_EQ(next, 0);
                        EXPECT_EQ(untouched.BmpBytes(), whole.BmpBytes());
                        continue;
                    }
                    EXPECT_EQ(next, whole.height());
                    EXPECT_EQ(assembled.BmpBytes(), whole.BmpBytes());
                    EXPECT_EQ(untouched.height(), 0);
                }
            }
    }
}

// A plane of a 3-dimensional band chosen by its roles: the third slice of the cube.
TEST_F(ImageReading, CompositeBandOfACube) {
    hdf::HdfFile file = hdf::HdfFile::Open(Path());
    std::array<BandRoles, 3> roles{};
    // A plain number fixes that dimension at the index: 2 picks the third slice, leaving 40 lines
    // and 50 pixels. The same choice appears as [2] in the information text.
    roles[0] = {2, kLineAxis, kPixelAxis, 0, 0};
    roles[1] = roles[2] = {kLineAxis, kPixelAxis, 0, 0, 0};
    CompositeInspection inspection;
    ASSERT_FALSE(InspectComposite(file, {"/cube[2,*,*]", "/001", "/002"}, roles, inspection));
    EXPECT_EQ(inspection.channels[0].path, "/cube");
    // The slice is smaller than the two other bands, so it sets the size of the composite.
    EXPECT_EQ(inspection.width, 50u);
    EXPECT_EQ(inspection.height, 40u);
    EXPECT_NE(inspection.infoText.find("[R]\r\n/cube dim( [2] 40 50 )\r\n     type:４バイト実数\r\n"), std::string::npos);
    PlaneSelection region = CompositeRegionPlane(inspection);
    ComputeCounts(region);
    BandImage picture;
    ASSERT_FALSE(ReadComposite(file, inspection, region, {kStretchMinMax, false}, picture));
    // red runs 2000.0 .. 2394.9 over the plane: min-max on real bounds puts the corners at 0 and 255
    EXPECT_EQ(picture.plane().line(0)[2], 0);
    // Pixel 49 is the last of the line, and its red byte is the third: offset 3 * 49 + 2 = 149.
    EXPECT_EQ(picture.plane().line(39)[3 * 49 + 2], 255);
}

}  // namespace
}  // namespace kovis
