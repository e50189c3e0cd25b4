/*
 * Builds one colour picture out of a two-dimensional slice from each of three datasets.
 * ResolveCompositeBands turns the hand-off into paths, InspectComposite records each channel's
 * type, value rules and plane in a CompositeInspection, and ReadComposite works through that
 * record to read and convert the channels in turn. The inspection is the state the steps share, so
 * the later functions need one that was filled without a refusal. The channels share one region,
 * while each keeps its own axes and cut indices.
 */
#include "core/image/CompositeReading.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <new>

#include "core/dataset/RegionReader.h"
#include "core/image/PictureTitle.h"
#include "core/hdf/ReadBuffer.h"
#include "core/strings/Messages.h"

namespace kovis {
namespace {

// The C library's reading of a decimal: blanks, a sign, digits up to the first other character.
int LeadingDecimal(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int value = 0;
    // Overflow is not checked here: CaptionNumber passes at most three characters, so the value
    // stays within 999.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) value = value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

// An axis with a negative role prints its extent, a cut dimension its index in brackets: extents
// 5, 2030, 1354 cut at 2 in the first give "dim( [2] 2030 1354 )".
void AppendChannelInfo(std::string& text, const char* label, const std::string& path, const hdf::DatasetInfo& info,
                       const BandRoles& roles) {
    text += std::string("[") + label + "]\r\n" + path + " dim(";
    for (int d = 0; d < info.rank; ++d) {
        const auto i = static_cast<std::size_t>(d);
        const int role = i < roles.size() ? roles[i] : kPixelAxis;
        text += role < 0 ? " " + std::to_string(info.extent[i]) : " [" + std::to_string(role) + "]";
    }
    text += " )\r\n     type:" + ElementTypeName(info.elementType) + "\r\n";
}

// The plane the roles describe: one line and one pixel axis (line first), other dimensions cut
// inside their extents.
bool PlaneFromRoles(const hdf::DatasetInfo& info, const BandRoles& roles, PlaneSelection& plane) {
    plane = MakePlaneSelection(info.extent);
    // Two dimensions leave nothing to cut, so the default plane stands and only the line-first
    // order is accepted.
    if (info.rank == 2) return roles[0] == kLineAxis && roles[1] == kPixelAxis;
    DimensionRoles dimensionRoles{};
    std::copy(roles.begin(), roles.end(), dimensionRoles.begin());
    return ApplyRoles(plane, dimensionRoles);
}

}  // namespace

std::optional<std::array<std::string, kCompositeChannels>> ResolveCompositeBands(
    const std::array<int, kCompositeChannels>& numbers, const std::array<std::string, kCompositeChannels>& texts,
    const ObjectCatalogue* catalogue) {
    std::array<std::string, kCompositeChannels> paths;
    for (std::size_t s = 0; s < paths.size(); ++s) {
        // Tested before either source of paths, so a negative number refuses the composite even
        // when its band text names a dataset.
        if (numbers[s] < 0) return std::nullopt;
        if (catalogue) {
            const ObjectEntry* record = catalogue->findNumber(numbers[s]);
            if (!record || record->m_nKind != ObjectEntry::kDataset) return std::nullopt;
            paths[s] = record->m_strPath;
        } else {
            paths[s] = BandDatasetPath(texts[s]);
            if (paths[s].empty()) return std::nullopt;
        }
    }
    return paths;
}

// Takes characters 1 to 3 only: "/1234" gives 123 and "/12/x" gives 12. The size test also keeps
// substr from throwing on an empty path.
int CaptionNumber(std::string_view path) { return path.size() < 2 ? 0 : LeadingDecimal(path.substr(1, 3)); }

ReadingMessage InspectComposite(const hdf::HdfFile& file, const std::array<std::string, kCompositeChannels>& paths,
                                const std::array<BandRoles, kCompositeChannels>& roles,
                                CompositeInspection& inspection) {
    // The info text is appended to channel by channel, so a reused inspection has to start empty.
    // A refusal below returns at once and leaves the common size at 0.
    inspection = CompositeInspection{};
    for (int s = kCompositeChannels - 1; s >= 0; --s) {  // blue first
        const auto i = static_cast<std::size_t>(s);
        CompositeChannel& channel = inspection.channels[i];
        channel.path = BandDatasetPath(paths[i]);
        channel.info = file.Inspect(channel.path);
        channel.model = values::ReadValueModel(file, channel.path, channel.info);
        channel.rules = RulesOf(channel.model);
        if (channel.info.rank < 2 || channel.info.rank > kMaxPlaneRank) return {msg::kTooManyDimensions, {}};
        // Written before the plane and type checks, so the text still describes a band that one of
        // them refuses.
        AppendChannelInfo(inspection.infoText, kChannelLabels[i], channel.path, channel.info, roles[i]);
        channel.captionNumber = CaptionNumber(channel.path);
        if (!PlaneFromRoles(channel.info, roles[i], channel.plane)) return {msg::kInvalidPlane, {}};
        if (ReadingMessage refusal = ImageTypeMessage(channel.info)) return refusal;
    }
    const auto& c = inspection.channels;
    // Differing sizes are reported, not refused.
    inspection.sizesDiffer = !(c[0].plane.width == c[1].plane.width && c[1].plane.width == c[2].plane.width &&
                               c[0].plane.height == c[1].plane.height && c[1].plane.height == c[2].plane.height);
    // The smallest extents keep a region chosen inside the common size within every band. Nothing
    // is resampled: bands of 1354 and 2708 pixels give a width of 1354, and the same indices are
    // read from both.
    inspection.width = std::min({c[0].plane.width, c[1].plane.width, c[2].plane.width});
    inspection.height = std::min({c[0].plane.height, c[1].plane.height, c[2].plane.height});
    inspection.needsStretch = 0;
    for (const auto& channel : c)
        if (NeedsStretch(channel.info.elementType) != 0) inspection.needsStretch = 1;
    return {};
}

CompositeDisplay DefaultCompositeDisplay(const CompositeInspection& inspection) {
    return {inspection.needsStretch ? kStretchMinMax : kStretchNone, true};
}

PlaneSelection CompositeRegionPlane(const CompositeInspection& inspection) {
    // Extents go in line first, then pixel, the same order PlaneFromRoles asks of a
    // two-dimensional band.
    PlaneSelection region = MakePlaneSelection({inspection.height, inspection.width});
    SetDefaultRegion(region);
    return region;
}

PlaneSelection ChannelRegion(const CompositeChannel& channel, const PlaneSelection& region) {
    PlaneSelection plane = channel.plane;
    // The counts belong to the region and must move with it; otherwise the read would pair the new
    // region with counts from the channel's own plane.
    plane.region = region.region;
    plane.countPixel = region.countPixel;
    plane.countLine = region.countLine;
    return plane;
}

ReadingMessage ReadComposite(const hdf::HdfFile& file, const CompositeInspection& inspection,
                             const PlaneSelection& region, const CompositeDisplay& display, BandImage& picture) {
    std::size_t widest = 0;
    // The buffer is reused for each channel, so it must fit the largest element: a one-byte, a
    // two-byte and a four-byte band share four bytes an element.
    for (const auto& channel : inspection.channels) widest = std::max(widest, RegionElementSize(channel.info));
    std::optional<std::size_t> bytes = RegionBufferBytes(region, widest);
    int width = 0, height = 0;
    // PictureSize also refuses a scale or count beyond the int range, which the casts to int in
    // the loop below rely on.
    if (!bytes || !PictureSize(region, width, height)) return {msg::kImageTooLarge, {}};
    // Memory the decoder process can read into directly (no copy of the plane).
    hdf::ReadBuffer buffer = hdf::ReadBuffer::Allocate(*bytes);
    if (!buffer) return {msg::kImageTooLarge, {}};
    // The picture is replaced from here on, before anything is read. If a later read throws, it
    // keeps the new size with some channels not yet converted.
    if (!picture.Create(width, height)) return {msg::kImageTooLarge, {}};
    std::vector<std::uint8_t> noData;
    for (int s = 0; s < kCompositeChannels; ++s) {  // red first
        const CompositeChannel& channel = inspection.channels[static_cast<std::size_t>(s)];
        const PlaneSelection channelPlane = ChannelRegion(channel, region);
        ReadRegion(file, channel.path, channelPlane, buffer.data(), *bytes);
        picture.SetBand(channel.info.elementType, 2 - s, buffer.data(), display.stretch, display.excludeZero ? 1 : 0,
                        static_cast<int>(region.region.scale), static_cast<int>(region.countPixel),
                        static_cast<int>(region.countLine), &channel.rules.exclusion);
        // Has to run before the next channel is read, because that read overwrites the buffer. The
        // marks of the three channels gather in the one noData mask.
        values::MarkNoData(noData, width, height, buffer.data(), static_cast<int>(region.region.scale),
                           static_cast<int>(region.countPixel), channel.model);
    }
    // Painted after the last channel, since each SetBand writes one byte of the pixel and would
    // overwrite part of the no-data colour.
    values::PaintMarked(picture.plane(), noData, display.noDataColour);
    return {};
}

std::string CompositeCaption(const CompositeInspection& inspection, const std::string& filePath) {
    // Each band by its dataset path and slice: the digits of a path name no band of a
    // "[2,*,*]" slice, nor of a path without them.
    std::string caption = "Color Image :";
    const char* labels[kCompositeChannels] = {"R:", "G:", "B:"};
    // The slice comes from the inspected plane, so the caption does not change with the region
    // chosen for reading.
    for (std::size_t s = 0; s < kCompositeChannels; ++s)
        caption += std::string(" ") + labels[s] + inspection.channels[s].path + SliceText(inspection.channels[s].plane);
    return caption + " (" + FileNameOf(filePath) + ")";
}

}  // namespace kovis
