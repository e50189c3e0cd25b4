// A picture read in parts (a "1/n" picture reads only the elements it shows; a whole picture is
// made block by block) takes its statistics from the sample grid read first. Its bytes must be
// those of converting the whole region read at once, for every element type, layout (contiguous,
// chunked deflate, shuffle + deflate, HDF5's own filters), region, scale and stretch.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/dataset/RegionReader.h"
#include "core/image/ImageReading.h"
#include "core/strings/Messages.h"
#include "fixtures/ChunkedFiles.h"
#include "fixtures/ImageFiles.h"
#include "fixtures/TempDir.h"

namespace kovis {
namespace {

// The picture as a read of the whole region followed by the conversion at step `scale` makes it.
std::string WholeRegionPicture(const hdf::HdfFile& file, const std::string& path, const ImageDataset& dataset,
                               const ImageDisplay& display) {
    const PlaneSelection& plane = dataset.plane;
    const std::size_t bytes = RegionBufferBytes(plane, RegionElementSize(dataset.info)).value();
    std::vector<std::byte> values(bytes);
    ReadRegion(file, path, plane, values.data(), bytes);
    BandImage picture;
    int width = 0, height = 0;
    EXPECT_TRUE(PictureSize(plane, width, height));
    EXPECT_TRUE(picture.Create(width, height));
    EXPECT_TRUE(picture.SetBand(dataset.info.elementType, display.channel(), values.data(), display.stretch,
                                display.excludeZero ? 1 : 0, static_cast<int>(plane.region.scale),
                                static_cast<int>(plane.countPixel), static_cast<int>(plane.countLine),
                                &dataset.rules.exclusion));
    return picture.BmpBytes();
}

// The picture as ReadImage hands it over in blocks of finished lines, put together again; where
// the route makes the picture whole instead, that picture. `handedOver` tells which it was.
std::string PictureHandedOver(const hdf::HdfFile& file, const std::string& path, const ImageDataset& dataset,
                              const ImageDisplay& display, ImageReadOptions options, bool& handedOver) {
    int width = 0, height = 0;
    EXPECT_TRUE(PictureSize(dataset.plane, width, height));
    BandImage assembled, picture;
    EXPECT_TRUE(assembled.Create(width, height));
    int nextLine = 0;
    options.finishedLines = [&](ConstPixelPlane lines, int firstLine) {
        EXPECT_EQ(firstLine, nextLine);
        EXPECT_EQ(lines.width, width);
        for (int r = 0; r < lines.height; ++r)
            std::copy_n(lines.line(r), 3 * static_cast<std::size_t>(width), assembled.plane().line(firstLine + r));
        nextLine = firstLine + lines.height;
        return true;
    };
    EXPECT_FALSE(ReadImage(file, path, dataset, display, picture, options));
    handedOver = nextLine > 0;
    if (!handedOver) return picture.BmpBytes();
    EXPECT_EQ(nextLine, height);
    EXPECT_EQ(picture.GetSize().height, 0) << "a picture handed over is not kept as well";
    return assembled.BmpBytes();
}

struct RegionCase {
    const char* name;
    std::uint64_t startLine, startPixel, strideLine, stridePixel, scale;
    std::uint64_t shrinkLine, shrinkPixel;  // taken off the far end of the plane
};

const RegionCase kRegions[] = {
    {"whole plane", 0, 0, 1, 1, 1, 0, 0},
    {"offset and strides", 5, 2, 3, 2, 1, 2, 1},
    {"whole plane, 1/2", 0, 0, 1, 1, 2, 0, 0},
    {"whole plane, 1/3", 0, 0, 1, 1, 3, 0, 0},
    {"offset and strides, 1/5", 7, 13, 2, 3, 5, 1, 4},
    {"1/8 of an odd corner", 3, 1, 1, 1, 8, 6, 9},
    {"1/13, stride 2", 0, 5, 2, 2, 13, 0, 0},
};

void ExpectSamePictures(const std::string& file, const std::string& path) {
    hdf::HdfFile h5 = hdf::HdfFile::Open(file);
    for (const RegionCase& r : kRegions) {
        ImageDataset dataset;
        if (InspectImageDataset(h5, path, dataset)) return;  // 8-byte integers cannot be pictures
        if (dataset.plane.needsDimensionChoice()) return;
        SetDefaultRegion(dataset.plane);
        Region& region = dataset.plane.region;
        if (region.sizeLine <= r.startLine + r.shrinkLine || region.sizePixel <= r.startPixel + r.shrinkPixel) continue;
        region.startLine = r.startLine;
        region.startPixel = r.startPixel;
        region.sizeLine -= r.startLine + r.shrinkLine;
        region.sizePixel -= r.startPixel + r.shrinkPixel;
        region.strideLine = r.strideLine;
        region.stridePixel = r.stridePixel;
        region.scale = r.scale;
        ASSERT_TRUE(ComputeCounts(dataset.plane));
        for (int stretch : {kStretchMinMax, kStretchThreeSigma, kStretchNone, kStretchDivide255})
            for (bool excludeZero : {false, true}) {
                SCOPED_TRACE(path + ", " + r.name + ", stretch " + std::to_string(stretch) +
                             (excludeZero ? ", zero excluded" : ""));
                ImageDisplay display;
                display.stretch = stretch;
                display.excludeZero = excludeZero;
                display.colourMap.id = stretch == kStretchThreeSigma ? ColourMapId::Rainbow : ColourMapId::Grey;
                const std::string whole = WholeRegionPicture(h5, path, dataset, display);
                // Blocks of the default size, of a few lines, of less than a line; chunked regions
                // held whole or decoded twice.
                for (std::size_t blockBytes : {std::size_t{0}, std::size_t{20000}, std::size_t{1}})
                    for (std::size_t holdUpTo : {ImageReadOptions{}.holdRegionUpTo, std::size_t{0}}) {
                        BandImage picture;
                        ASSERT_FALSE(ReadImage(h5, path, dataset, display, picture, {blockBytes, holdUpTo}));
                        EXPECT_EQ(picture.BmpBytes(), whole)
                            << "blocks of " << blockBytes << " bytes, held up to " << holdUpTo;
                        // Handed over block by block as it is made (kovis image to a BMP file).
                        bool handedOver = false;
                        EXPECT_EQ(PictureHandedOver(h5, path, dataset, display, {blockBytes, holdUpTo}, handedOver),
                                  whole)
                            << "handed over in blocks of " << blockBytes << " bytes, held up to " << holdUpTo;
                        // A whole picture at scale 1 is made in blocks unless its region is held.
                        if (r.scale == 1 && holdUpTo == 0) EXPECT_TRUE(handedOver);
                    }
                // Shown while it is read: the same picture at the end, its lines coming in order.
                std::vector<int> linesIn;
                ImageReadOptions shown;
                shown.partialPicture = [&linesIn](BandImage&, int lines) {
                    linesIn.push_back(lines);
                    return true;
                };
                BandImage picture;
                ASSERT_FALSE(ReadImage(h5, path, dataset, display, picture, shown));
                EXPECT_EQ(picture.BmpBytes(), whole) << "shown while read";
                EXPECT_TRUE(std::is_sorted(linesIn.begin(), linesIn.end()));
                if (!linesIn.empty()) EXPECT_EQ(linesIn.back(), picture.height());
            }
    }
}

TEST(PartialRead, ChunkedPlanesOfEveryType) {
    fixtures::TempDir dir;
    fixtures::WriteChunkedFile(dir.file("chunked.h5"));
    for (const fixtures::ChunkedDataset& set : fixtures::InflatableDatasets())
        if (set.extent.size() == 2) ExpectSamePictures(dir.file("chunked.h5"), set.path);
    for (const char* other : {"/other/fletcher", "/other/sparse", "/other/bigendian"})
        ExpectSamePictures(dir.file("chunked.h5"), other);
}

TEST(PartialRead, LargePlanesContiguousAndChunked) {
    fixtures::TempDir dir;
    fixtures::WriteLargeRegionFile(dir.file("large.h5"));
    fixtures::WriteImageFile(dir.file("image.h5"));
    for (const char* path : {"/contig", "/chunked"}) ExpectSamePictures(dir.file("large.h5"), path);
    for (const char* path : {"/u16", "/field", "/003"}) ExpectSamePictures(dir.file("image.h5"), path);
}

// The dataset's whole plane, counts computed.
ImageDataset WholePlane(const hdf::HdfFile& file, const std::string& path) {
    ImageDataset dataset;
    EXPECT_FALSE(InspectImageDataset(file, path, dataset));
    SetDefaultRegion(dataset.plane);
    EXPECT_TRUE(ComputeCounts(dataset.plane));
    return dataset;
}

// A plane wider than a screen: the top left screenful of its first chunk row shows first (no
// complete line yet), and the finished picture is the one read without being shown.
TEST(PartialRead, TheFirstScreenfulShowsFirst) {
    fixtures::TempDir dir;
    fixtures::WriteDeflatePlane(dir.file("wide.h5"), 2300, 256, true);
    hdf::HdfFile h5 = hdf::HdfFile::Open(dir.file("wide.h5"));
    const ImageDataset dataset = WholePlane(h5, "/plane");
    ImageDisplay display;
    display.stretch = kStretchMinMax;
    BandImage plain;
    ASSERT_FALSE(ReadImage(h5, "/plane", dataset, display, plain));
    std::vector<int> linesIn;
    bool rightEdgeBlank = false;
    ImageReadOptions shown;
    shown.partialPicture = [&](BandImage& partial, int lines) {
        if (linesIn.empty()) {  // the first piece: columns 0..2047 of lines 0..255
            const std::uint8_t* top = partial.plane().line(0);
            rightEdgeBlank = top[3 * 2299] == 0 && top[3 * 2299 + 1] == 0 && top[3 * 2299 + 2] == 0;
        }
        linesIn.push_back(lines);
        return true;
    };
    BandImage picture;
    ASSERT_FALSE(ReadImage(h5, "/plane", dataset, display, picture, shown));
    EXPECT_EQ(picture.BmpBytes(), plain.BmpBytes());
    ASSERT_FALSE(linesIn.empty());
    EXPECT_EQ(linesIn.front(), 0);
    EXPECT_TRUE(rightEdgeBlank);
    EXPECT_EQ(linesIn.back(), 2300);
}

// A read shown in pieces stops when the caller says so, and leaves the caller's picture as it was.
TEST(PartialRead, AReadShownInPiecesStopsWhenAsked) {
    fixtures::TempDir dir;
    fixtures::WriteLargeRegionFile(dir.file("large.h5"));
    hdf::HdfFile h5 = hdf::HdfFile::Open(dir.file("large.h5"));
    const ImageDataset dataset = WholePlane(h5, "/chunked");
    ImageDisplay display;
    display.stretch = kStretchMinMax;
    BandImage picture;
    ASSERT_TRUE(picture.Create(3, 2));
    const std::string before = picture.BmpBytes();
    int calls = 0;
    ImageReadOptions shown;
    shown.partialPicture = [&calls](BandImage& partial, int lines) {
        EXPECT_GE(lines, 0);
        EXPECT_LE(lines, partial.height());
        return ++calls < 2;
    };
    const ReadingMessage stopped = ReadImage(h5, "/chunked", dataset, display, picture, shown);
    EXPECT_EQ(stopped.number, msg::kCancel);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(picture.BmpBytes(), before);
    // The next read is whole. Its chunk rows after the first come in one request, each handed to
    // partialLines as it arrives, drawn as far as the early lines go.
    BandImage plain, again;
    ASSERT_FALSE(ReadImage(h5, "/chunked", dataset, display, plain));
    std::vector<int> whole, rows;
    shown.partialPicture = [&whole](BandImage&, int lines) {
        whole.push_back(lines);
        return true;
    };
    shown.partialLines = [&rows](BandImage& partial, int lines) {
        const std::uint8_t* last = partial.plane().line(lines - 1);
        const bool drawn = std::any_of(last, last + 3 * partial.width(), [](std::uint8_t b) { return b != 0; });
        EXPECT_TRUE(lines > kProgressiveLines || drawn) << "line " << lines - 1;
        rows.push_back(lines);
    };
    ASSERT_FALSE(ReadImage(h5, "/chunked", dataset, display, again, shown));
    EXPECT_EQ(again.BmpBytes(), plain.BmpBytes());
    EXPECT_EQ(whole, (std::vector<int>{96, 2000}));  // chunks of 96 lines
    ASSERT_EQ(rows.size(), 20u);
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], std::min(96 * static_cast<int>(i + 2), 2000));
}

}  // namespace
}  // namespace kovis
