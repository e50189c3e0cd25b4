#include "core/image/ImageReading.h"

#include <limits>
#include <memory>
#include <new>

#include "core/dataset/RegionReader.h"
#include "core/strings/StringTable.h"

namespace kovis {

std::string ReadingMessage::text() const { return FormatString(number, args); }

ReadingMessage ImageTypeMessage(const hdf::DatasetInfo& info) {
    const bool numeric = info.traits.typeClass == TypeClass::Integer || info.traits.typeClass == TypeClass::Float;
    if (ElementSize(info.elementType) >= 0 && numeric) return {};
    return {kUnsupportedMessage, {ElementTypeName(info.elementType)}};
}

ReadingMessage InspectImageDataset(const hdf::HdfFile& file, const std::string& path, ImageDataset& dataset) {
    dataset.info = file.Inspect(path);
    dataset.rules = ReadValueRules(file, path, dataset.info);
    if (dataset.info.rank < 2 || dataset.info.rank > kMaxPlaneRank) return {kRankMessage, {}};
    if (ReadingMessage refusal = ImageTypeMessage(dataset.info)) return refusal;
    dataset.plane = MakePlaneSelection(dataset.info.extent);
    return {};
}

bool PictureSize(const PlaneSelection& region, int& width, int& height) {
    constexpr std::uint64_t kMax = static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    // The conversion walks the read buffer with int counts and step.
    if (region.scale < 1 || region.scale > kMax || region.countPixel > kMax || region.countLine > kMax) return false;
    const std::uint64_t w = region.countPixel / region.scale, h = region.countLine / region.scale;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

ReadingMessage ReadImage(const hdf::HdfFile& file, const std::string& path, const ImageDataset& dataset,
                         const ImageDisplay& display, BandImage& picture) {
    const PlaneSelection& plane = dataset.plane;
    std::optional<std::size_t> bytes = RegionBufferBytes(plane, RegionElementSize(dataset.info));
    int width = 0, height = 0;
    if (!bytes || !PictureSize(plane, width, height)) return {kTooLargeMessage, {}};
    std::unique_ptr<std::byte[]> buffer(new (std::nothrow) std::byte[*bytes == 0 ? 1 : *bytes]);
    if (!buffer) return {kTooLargeMessage, {}};
    ReadRegion(file, path, plane, buffer.get(), *bytes);
    if (!picture.Create(width, height)) return {kTooLargeMessage, {}};
    picture.SetBand(dataset.info.elementType, display.channel(), buffer.get(), display.stretch,
                    display.excludeZero ? 1 : 0, static_cast<int>(plane.scale), static_cast<int>(plane.countPixel),
                    static_cast<int>(plane.countLine), &dataset.rules.exclusion);
    return {};
}

}  // namespace kovis
