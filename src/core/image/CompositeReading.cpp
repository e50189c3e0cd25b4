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

namespace {

constexpr std::size_t kCompositeBlockBytes = std::size_t{16} << 20;

bool TakesStatistics(const CompositeDisplay& display) {
    return display.stretch == kStretchMinMax || display.stretch == kStretchThreeSigma;
}

// Whether reading in blocks would decode a band twice: a stretch's sample grid touches every
// chunk of a chunked band, and its blocks then decode them again.
bool SampleDecodesTwice(const hdf::HdfFile& file, const CompositeInspection& inspection,
                        const CompositeDisplay& display) {
    if (!TakesStatistics(display)) return false;
    for (const CompositeChannel& channel : inspection.channels)
        if (!file.ChunkShape(channel.path).empty()) return true;
    return false;
}

// The three bands in blocks of lines, handed over as each block is finished (see
// CompositeReadOptions).
ReadingMessage ReadCompositeInBlocks(const hdf::HdfFile& file, const CompositeInspection& inspection,
                                     const PlaneSelection& region, const CompositeDisplay& display, int width,
                                     int height, const CompositeReadOptions& options) {
    std::size_t widest = 0;
    for (const auto& channel : inspection.channels) widest = std::max(widest, RegionElementSize(channel.info));
    const bool takesStatistics = TakesStatistics(display);
    std::array<SampleStatistics, kCompositeChannels> statistics;
    std::array<ImageDataset, kCompositeChannels> bands;
    for (int s = 0; s < kCompositeChannels; ++s) {
        const CompositeChannel& channel = inspection.channels[static_cast<std::size_t>(s)];
        ImageDataset& band = bands[static_cast<std::size_t>(s)];
        band.info = channel.info;
        band.plane = ChannelRegion(channel, region);
        band.rules = channel.rules;
        band.model = channel.model;
        if (takesStatistics &&
            !ReadRegionSampleStatistics(file, channel.path, band, display.excludeZero, statistics[static_cast<std::size_t>(s)]))
            return {msg::kImageTooLarge, {}};
    }
    // Blocks of whole chunk rows where the three bands share them, so no chunk is decoded twice
    // for two blocks.
    const std::size_t lineBytes = widest * static_cast<std::size_t>(width);
    std::uint64_t blockLines = std::max<std::uint64_t>(
        1, (options.blockBytes > 0 ? options.blockBytes : kCompositeBlockBytes) / std::max<std::size_t>(lineBytes, 1));
    std::uint64_t sharedChunkRows = 0;
    for (int s = 0; s < kCompositeChannels; ++s) {
        const std::vector<std::uint64_t> chunk = file.ChunkShape(inspection.channels[static_cast<std::size_t>(s)].path);
        const std::uint64_t rows =
            chunk.empty() ? 0 : chunk[static_cast<std::size_t>(bands[static_cast<std::size_t>(s)].plane.lineDim)];
        sharedChunkRows = s == 0 || rows == sharedChunkRows ? rows : 0;
    }
    if (sharedChunkRows > 0 && region.region.strideLine == 1 && region.region.startLine % sharedChunkRows == 0)
        blockLines = std::max<std::uint64_t>(blockLines / sharedChunkRows, 1) * sharedChunkRows;
    blockLines = std::min<std::uint64_t>(blockLines, static_cast<std::uint64_t>(height));
    hdf::ReadBuffer values = hdf::ReadBuffer::Allocate(lineBytes * static_cast<std::size_t>(blockLines));
    BandImage block;
    if (!values || !block.Create(width, static_cast<int>(blockLines))) return {msg::kImageTooLarge, {}};
    std::vector<std::uint8_t> noData;
    for (std::uint64_t first = 0; first < static_cast<std::uint64_t>(height); first += blockLines) {
        const int rows = static_cast<int>(std::min<std::uint64_t>(blockLines, static_cast<std::uint64_t>(height) - first));
        const PixelPlane lines = block.plane().lines(0, rows);
        noData.clear();
        for (int s = 0; s < kCompositeChannels; ++s) {  // red first
            const std::size_t c = static_cast<std::size_t>(s);
            const CompositeChannel& channel = inspection.channels[c];
            PlaneSelection part = bands[c].plane;
            part.region.startLine = part.region.lineOf(first);
            part.countLine = static_cast<std::uint64_t>(rows);
            const std::size_t bytes = RegionElementSize(channel.info) * static_cast<std::size_t>(width) * static_cast<std::size_t>(rows);
            ReadRegion(file, channel.path, part, values.data(), bytes);
            BandConversion conversion;
            conversion.channel = 2 - s;
            conversion.mode = display.stretch;
            conversion.excludeSpecial = display.excludeZero;
            conversion.dataWidth = width;
            conversion.dataHeight = rows;
            conversion.datasetExclusion = &channel.rules.exclusion;
            conversion.statistics = takesStatistics ? &statistics[c] : nullptr;
            ConvertBandOfType(lines, channel.info.elementType, values.data(), conversion);
            values::MarkNoData(noData, width, rows, values.data(), 1, width, channel.model);
        }
        values::PaintMarked(lines, noData, display.noDataColour);
        if (!options.finishedLines(lines, static_cast<int>(first))) return {msg::kCancel, {}};
    }
    return {};
}

}  // namespace

ReadingMessage ReadComposite(const hdf::HdfFile& file, const CompositeInspection& inspection,
                             const PlaneSelection& region, const CompositeDisplay& display, BandImage& picture,
                             const CompositeReadOptions& options) {
    int pictureWidth = 0, pictureHeight = 0;
    if (options.finishedLines && region.region.scale == 1 && PictureSize(region, pictureWidth, pictureHeight) &&
        pictureWidth > 0 && pictureHeight > 0 && !SampleDecodesTwice(file, inspection, display))
        return ReadCompositeInBlocks(file, inspection, region, display, pictureWidth, pictureHeight, options);
    std::size_t widest = 0;
    for (const auto& channel : inspection.channels) widest = std::max(widest, RegionElementSize(channel.info));
    std::optional<std::size_t> bytes = RegionBufferBytes(region, widest);
    int width = 0, height = 0;
    if (!bytes || !PictureSize(region, width, height)) return {msg::kImageTooLarge, {}};
    // Memory the decoder process can read into directly (no copy of the plane).
    hdf::ReadBuffer buffer = hdf::ReadBuffer::Allocate(*bytes);
    if (!buffer) return {msg::kImageTooLarge, {}};
    if (!picture.Create(width, height)) return {msg::kImageTooLarge, {}};
    std::vector<std::uint8_t> noData;
    for (int s = 0; s < kCompositeChannels; ++s) {  // red first
        const CompositeChannel& channel = inspection.channels[static_cast<std::size_t>(s)];
        const PlaneSelection channelPlane = ChannelRegion(channel, region);
        ReadRegion(file, channel.path, channelPlane, buffer.data(), *bytes);
        picture.SetBand(channel.info.elementType, 2 - s, buffer.data(), display.stretch, display.excludeZero ? 1 : 0,
                        static_cast<int>(region.region.scale), static_cast<int>(region.countPixel),
                        static_cast<int>(region.countLine), &channel.rules.exclusion);
        values::MarkNoData(noData, width, height, buffer.data(), static_cast<int>(region.region.scale),
                           static_cast<int>(region.countPixel), channel.model);
    }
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
