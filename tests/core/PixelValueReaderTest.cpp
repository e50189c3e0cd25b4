// The value under a picture pixel: the dataset element the picture shows there, through the
// region's start, stride and 1/n scale, read in cached tiles.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/image/CompositeReading.h"
#include "core/image/ImageReading.h"
#include "core/image/PixelValueReader.h"
#include "fixtures/ImageFiles.h"
#include "fixtures/NetcdfStyleFiles.h"
#include "fixtures/TempDir.h"

namespace kovis {
namespace {

PixelValueReader ReaderFor(const std::string& file, const std::string& path, const Region& r, ImageDataset& dataset) {
    hdf::HdfFile h5 = hdf::HdfFile::Open(file);
    EXPECT_FALSE(InspectImageDataset(h5, path, dataset));
    SetDefaultRegion(dataset.plane);
    dataset.plane.region = r;
    ComputeCounts(dataset.plane);
    return PixelValueReader(file, path, dataset.info, dataset.plane, dataset.model);
}

TEST(PixelValueReader, PicturePixelShowsTheRegionsElement) {
    fixtures::TempDir dir;
    const std::string file = dir.file("g.h5");
    fixtures::WriteNetcdfStyleFile(file);
    struct Case {
        const char* name;
        Region region;
    } cases[] = {
        {"whole plane", {0, 0, 60, 40, 1, 1, 1}},
        {"start and stride", {3, 2, 50, 36, 2, 3, 1}},
        {"scale", {1, 1, 59, 39, 1, 1, 3}},
        {"stride and scale", {5, 0, 54, 40, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageDataset dataset;
        PixelValueReader reader = ReaderFor(file, "/sst", c.region, dataset);
        const int width = static_cast<int>(dataset.plane.countPixel / c.region.scale);
        const int height = static_cast<int>(dataset.plane.countLine / c.region.scale);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int line = static_cast<int>(c.region.startLine + y * c.region.scale * c.region.strideLine);
                const int pixel = static_cast<int>(c.region.startPixel + x * c.region.scale * c.region.stridePixel);
                // Stored values (every element as stored); physical ones leave no data out.
                std::int16_t stored = fixtures::IsLand(line, pixel) ? fixtures::kSstFill : fixtures::SstValue(line, pixel);
                if (line == fixtures::kGranuleLines - 1 && pixel == fixtures::kGranulePixels - 1) stored = 5000;
                ASSERT_EQ(reader.ValueText(x, y, true, false), std::to_string(stored)) << x << "," << y;
                const bool noData = stored == fixtures::kSstFill || stored == 5000;
                ASSERT_EQ(reader.ValueText(x, y, false, false) == "no data", noData) << x << "," << y;
            }
        EXPECT_EQ(reader.ValueText(width, 0), std::nullopt);
        EXPECT_EQ(reader.ValueText(0, height), std::nullopt);
        EXPECT_EQ(reader.ValueText(-1, 0), std::nullopt);
    }
}

TEST(PixelValueReader, FormatsAsTheTableAndFollowsUnsigned) {
    fixtures::TempDir dir;
    const std::string file = dir.file("g.h5");
    fixtures::WriteNetcdfStyleFile(file);
    ImageDataset chlor;
    PixelValueReader reals = ReaderFor(file, "/chlor", {0, 0, 60, 40, 1, 1, 1}, chlor);
    EXPECT_EQ(reals.ValueText(0, 0), "0.050 mg m-3");  // "%8.3f" without its padding, then the units
    EXPECT_EQ(reals.ValueText(0, 0, false, false), "0.050");
    EXPECT_EQ(reals.ValueText(0, 35), "no data");  // _FillValue 1e20
    ImageDataset counts;
    PixelValueReader bytes = ReaderFor(file, "/counts", {0, 0, 60, 40, 1, 1, 1}, counts);
    EXPECT_EQ(bytes.ValueText(50, 0), "200");  // stored as -56, marked _Unsigned
    EXPECT_EQ(bytes.ValueText(59, 0), "no data");  // _FillValue -1, that is 255
    // Physical values of the scaled dataset in their shortest text, with the units; stored on request.
    ImageDataset sst;
    PixelValueReader scaled = ReaderFor(file, "/sst", {0, 0, 60, 40, 1, 1, 1}, sst);
    const std::int16_t stored = fixtures::SstValue(20, 30);
    EXPECT_EQ(scaled.ValueText(30, 20, true), std::to_string(stored));
    const std::string physical = *scaled.ValueText(30, 20);
    EXPECT_EQ(physical.substr(physical.find(' ')), " degree_C");
    EXPECT_EQ(std::strtof(physical.c_str(), nullptr), static_cast<float>(stored) * 0.01f + 0.0f);
}

// Moves inside one 64 x 64 tile read the file once; a tile not seen lately is read again.
TEST(PixelValueReader, TilesAreCached) {
    fixtures::TempDir dir;
    const std::string file = dir.file("t.h5");
    fixtures::WriteImageFile(file);
    hdf::HdfFile h5 = hdf::HdfFile::Open(file);
    hdf::DatasetInfo info = h5.Inspect("/001");
    PlaneSelection plane = MakePlaneSelection(info.extent);
    SetDefaultRegion(plane);
    ComputeCounts(plane);
    PixelValueReader reader(file, "/001", info, plane, values::ReadValueModel(h5, "/001", info));
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(reader.ValueText(i, 63 - i), std::to_string(fixtures::RedValue(63 - i, i)));
    EXPECT_EQ(reader.reads(), 1);
    EXPECT_EQ(reader.ValueText(999, 799), std::to_string(fixtures::RedValue(799, 999)));
    EXPECT_EQ(reader.reads(), 2);
    EXPECT_TRUE(reader.ValueText(1, 1));
    EXPECT_EQ(reader.reads(), 2);
    // More tiles than the cache keeps: the first is read again.
    for (int t = 0; t <= static_cast<int>(PixelValueReader::kTiles); ++t) ASSERT_TRUE(reader.ValueText(64 * (t % 15), 64 * (1 + t / 15)));
    const int before = reader.reads();
    EXPECT_TRUE(reader.ValueText(0, 0));
    EXPECT_EQ(reader.reads(), before + 1);
}

// A file that goes away: no value, and no further attempts on every move.
TEST(PixelValueReader, AFileThatIsGoneGivesNothing) {
    fixtures::TempDir dir;
    const std::string file = dir.file("g.h5");
    fixtures::WriteNetcdfStyleFile(file);
    ImageDataset dataset;
    PixelValueReader reader = ReaderFor(file, "/sst", {0, 0, 60, 40, 1, 1, 1}, dataset);
    std::filesystem::remove(file);
    EXPECT_EQ(reader.ValueText(1, 1), std::nullopt);
    EXPECT_EQ(reader.ValueText(2, 2), std::nullopt);
    EXPECT_EQ(reader.reads(), 0);
}

}  // namespace
}  // namespace kovis
