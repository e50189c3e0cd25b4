// The preview of a large picture: its decimation for a window, the region it reads, and that a
// preview pixel is the picture's pixel at (step r, step c).
#include <gtest/gtest.h>

#include <cstring>

#include "core/image/ImageReading.h"
#include "fixtures/ImageFiles.h"
#include "fixtures/TempDir.h"

namespace kovis {
namespace {

PlaneSelection Region(std::uint64_t lines, std::uint64_t pixels, std::uint64_t stride = 1, std::uint64_t scale = 1) {
    PlaneSelection plane = MakePlaneSelection({lines, pixels});
    SetDefaultRegion(plane);
    plane.region.stridePixel = plane.region.strideLine = stride;
    plane.region.scale = scale;
    ComputeCounts(plane);
    return plane;
}

TEST(PreviewRegion, StepIsTheSmallestPowerOfTwoThatLeavesAScreenful) {
    EXPECT_EQ(PreviewStep(Region(2100, 2100), 800, 600), 2);
    EXPECT_EQ(PreviewStep(Region(8192, 8192), 800, 600), 8);     // 1024 x 1024; 2048 x 2048 is too many
    EXPECT_EQ(PreviewStep(Region(8192, 8192, 1, 4), 800, 600), 1);  // 2048 x 2048: read at once
    EXPECT_EQ(PreviewStep(Region(1500, 1500), 800, 600), 1);      // small enough to read at once
    EXPECT_EQ(PreviewStep(Region(2100, 2100), 4000, 4000), 1);    // fits the window
    EXPECT_EQ(PreviewStep(Region(100, 100000), 800, 600), 4);     // 25000 x 25 pixels
}

TEST(PreviewRegion, ReadsEveryStepthPictureLineAndPixel) {
    const PlaneSelection plane = Region(2101, 999, 3, 2);  // picture 166 x 350
    const PlaneSelection preview = PreviewRegion(plane, 4);
    EXPECT_EQ(preview.region.scale, 1u);
    EXPECT_EQ(preview.region.strideLine, 24u);
    EXPECT_EQ(preview.region.stridePixel, 24u);
    EXPECT_EQ(preview.countLine, 88u);   // ceil(350 / 4)
    EXPECT_EQ(preview.countPixel, 42u);  // ceil(166 / 4)
    EXPECT_LT(preview.lineOf(preview.countLine - 1), 2101u);
}

// With values shown unstretched, a preview pixel is exactly the picture's pixel it stands for.
TEST(PreviewRegion, PreviewPixelsAreThePicturesPixels) {
    fixtures::TempDir dir;
    fixtures::WriteImageFile(dir.file("image.h5"));
    hdf::HdfFile file = hdf::HdfFile::Open(dir.file("image.h5"));
    ImageDataset dataset;
    ASSERT_FALSE(InspectImageDataset(file, "/001", dataset));
    SetDefaultRegion(dataset.plane);
    dataset.plane.region.scale = 1;
    ComputeCounts(dataset.plane);
    const ImageDisplay display{{}, kStretchNone, false};
    BandImage picture, preview;
    ASSERT_FALSE(ReadImage(file, "/001", dataset, display, picture));
    const ImageDataset decimated{dataset.info, PreviewRegion(dataset.plane, 4)};
    ASSERT_FALSE(ReadImage(file, "/001", decimated, display, preview));
    ASSERT_EQ(preview.width(), 250);
    ASSERT_EQ(preview.height(), 200);
    // Rows are stored bottom-up: preview row r from the top is picture row 4 r from the top.
    for (int r = 0; r < preview.height(); ++r)
        for (int c = 0; c < preview.width(); ++c) {
            const std::uint8_t* p = preview.bits() + (preview.height() - 1 - r) * preview.stride() + 3 * c;
            const std::uint8_t* q = picture.bits() + (picture.height() - 1 - 4 * r) * picture.stride() + 12 * c;
            ASSERT_EQ(std::memcmp(p, q, 3), 0) << r << "," << c;
        }
    // Swapping hands the pixels over without a copy.
    const std::uint8_t* bits = std::as_const(preview).bits();
    picture.Swap(preview);
    EXPECT_EQ(std::as_const(picture).bits(), bits);
    EXPECT_EQ(picture.width(), 250);
    EXPECT_EQ(preview.width(), 1000);
}

}  // namespace
}  // namespace kovis
