#include "core/image/ImageReading.h"

#include <limits>
#include <memory>
#include <new>

#include "core/dataset/RegionReader.h"
#include "core/hdf/ReadBuffer.h"
#include "core/strings/Messages.h"
#include "core/strings/StringTable.h"

namespace kovis {

std::string ReadingMessage::text() const { return FormatString(number, args); }

ReadingMessage ImageTypeMessage(const hdf::DatasetInfo& info) {
    const bool numeric = info.traits.typeClass == TypeClass::Integer || info.traits.typeClass == TypeClass::Float;
    if (ElementSize(info.elementType) >= 0 && numeric) return {};
    return {msg::kUnsupportedType, {DataTypeName(info.traits)}};
}

ReadingMessage InspectImageDataset(const hdf::HdfFile& file, const std::string& path, ImageDataset& dataset) {
    dataset.info = file.Inspect(path);
    dataset.rules = ReadValueRules(file, path, dataset.info);
    if (dataset.info.rank < 2 || dataset.info.rank > kMaxPlaneRank) return {msg::kTooManyDimensions, {}};
    if (ReadingMessage refusal = ImageTypeMessage(dataset.info)) return refusal;
    dataset.plane = MakePlaneSelection(dataset.info.extent);
    return {};
}

bool PictureSize(const PlaneSelection& plane, int& width, int& height) {
    constexpr std::uint64_t kMax = static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    // The conversion walks the read buffer with int counts and step.
    const std::uint64_t scale = plane.region.scale;
    if (scale < 1 || scale > kMax || plane.countPixel > kMax || plane.countLine > kMax) return false;
    const std::uint64_t w = plane.countPixel / scale, h = plane.countLine / scale;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

int PreviewStep(const PlaneSelection& region, int windowWidth, int windowHeight) {
    int width = 0, height = 0;
    if (!PictureSize(region, width, height)) return 1;
    const auto w = static_cast<std::uint64_t>(width), h = static_cast<std::uint64_t>(height);
    if (w * h <= kPreviewFromPixels || (width <= windowWidth && height <= windowHeight)) return 1;
    std::uint64_t step = 2;
    while (((w + step - 1) / step) * ((h + step - 1) / step) > kPreviewPixels) step *= 2;
    return static_cast<int>(step);
}

PlaneSelection PreviewRegion(const PlaneSelection& plane, int step) {
    int width = 0, height = 0;
    PictureSize(plane, width, height);
    const auto s = static_cast<std::uint64_t>(step);
    PlaneSelection preview = plane;
    preview.region.strideLine = plane.region.strideLine * plane.region.scale * s;
    preview.region.stridePixel = plane.region.stridePixel * plane.region.scale * s;
    preview.countLine = (static_cast<std::uint64_t>(height) + s - 1) / s;
    preview.countPixel = (static_cast<std::uint64_t>(width) + s - 1) / s;
    preview.region.scale = 1;
    return preview;
}

ReadingMessage ReadImage(const hdf::HdfFile& file, const std::string& path, const ImageDataset& dataset,
                         const ImageDisplay& display, BandImage& picture, PictureLevels* levels) {
    const PlaneSelection& plane = dataset.plane;
    std::optional<std::size_t> bytes = RegionBufferBytes(plane, RegionElementSize(dataset.info));
    int width = 0, height = 0;
    if (!bytes || !PictureSize(plane, width, height)) return {msg::kImageTooLarge, {}};
    // Memory the decoder process can read into directly (no copy of the plane).
    hdf::ReadBuffer buffer = hdf::ReadBuffer::Allocate(*bytes);
    if (!buffer) return {msg::kImageTooLarge, {}};
    ReadRegion(file, path, plane, buffer.data(), *bytes);
    if (!picture.Create(width, height)) return {msg::kImageTooLarge, {}};
    BandConversion conversion;
    conversion.channel = kChannelGrey;
    conversion.mode = display.stretch;
    conversion.excludeSpecial = display.excludeZero;
    conversion.step = static_cast<int>(plane.region.scale);
    conversion.dataWidth = static_cast<int>(plane.countPixel);
    conversion.dataHeight = static_cast<int>(plane.countLine);
    conversion.datasetExclusion = &dataset.rules.exclusion;
    if (display.range) {
        // Callers check the range when it is typed; one that cannot map keeps the stretch.
        if (std::optional<StretchBounds> bounds = RangeBounds(*display.range, dataset.transform)) {
            conversion.mode = kStretchGiven;
            conversion.bounds = *bounds;
        }
    }
    StretchBounds used;
    conversion.usedBounds = &used;
    ConvertBandOfType(picture.plane(), dataset.info.elementType, buffer.data(), conversion);
    buffer = {};  // the read buffer goes before the levels are taken
    const ColourMap map(display.colourMap);
    if (!levels && map.isGrey()) return {};
    // The display values are the grey picture's bytes; the map colours them as the last step.
    std::vector<std::uint8_t> values = DisplayLevels(picture.plane());
    if (!map.isGrey()) PaintLevels(values.data(), picture.plane(), map);
    if (levels) *levels = {std::move(values), used};
    return {};
}

}  // namespace kovis
