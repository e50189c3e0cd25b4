#include "core/image/ImageReading.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "core/dataset/LineAssembler.h"
#include "core/dataset/RegionReader.h"
#include "core/hdf/ReadBuffer.h"
#include "core/parallel/UsableCores.h"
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
    dataset.model = values::ReadValueModel(file, path, dataset.info);
    dataset.rules = RulesOf(dataset.model);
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

namespace {

// The elements the stretch statistics look at (the sample grid of the whole region), as a strided
// region of their own: read alone, they give the statistics a read of the whole region would.
PlaneSelection SampleRegion(const PlaneSelection& plane) {
    PlaneSelection sample = plane;
    const int width = static_cast<int>(plane.countPixel), height = static_cast<int>(plane.countLine);
    sample.region.stridePixel = plane.region.stridePixel * static_cast<std::uint64_t>(SampleGridStep(width));
    sample.region.strideLine = plane.region.strideLine * static_cast<std::uint64_t>(SampleGridStep(height));
    sample.countPixel = static_cast<std::uint64_t>(SampleGridCount(width));
    sample.countLine = static_cast<std::uint64_t>(SampleGridCount(height));
    sample.region.scale = 1;
    return sample;
}

// While display values are made, no-data pixels take a colour that is not a grey, which the grey
// conversion never gives; once the picture is read they become a mask, so the colour map leaves
// them alone and they take the no-data colour last, whatever grey the user chose for it.
constexpr values::NoDataColour kNoDataMark = {1, 0, 0};

// The pixels painted with kNoDataMark (one byte a pixel, top line first), or nothing when none is.
std::vector<std::uint8_t> TakeNoDataMarks(const ConstPixelPlane& picture) {
    const std::size_t width = static_cast<std::size_t>(picture.width);
    std::vector<std::uint8_t> marks;
    for (int r = 0; r < picture.height; ++r) {
        const std::uint8_t* pixel = picture.line(r);
        for (std::size_t c = 0; c < width; ++c, pixel += 3) {
            if (pixel[0] == pixel[1] && pixel[1] == pixel[2]) continue;
            if (marks.empty()) marks.assign(width * static_cast<std::size_t>(picture.height), 0);
            marks[static_cast<std::size_t>(r) * width + c] = 1;
        }
    }
    return marks;
}

bool TakesStatistics(int stretch) { return stretch == kStretchMinMax || stretch == kStretchThreeSigma; }

// The last step of a picture of display values, or of a block of its lines: the pixels marked
// as no data are taken out, the colour map colours the rest, and the no-data pixels take their
// colour. `levels`, when given, receives the display values; `noData` the no-data mask (empty
// when there is none).
void FinishColours(const PixelPlane& plane, const ImageDisplay& display, const values::ValueModel& model,
                   std::vector<std::uint8_t>* levels, std::vector<std::uint8_t>* noData) {
    std::vector<std::uint8_t> marks;
    if (model.HasNoData()) marks = TakeNoDataMarks(plane);
    if (levels) *levels = DisplayLevels(plane);
    const ColourMap map(display.colourMap);
    if (!map.isGrey()) PaintGreyInPlace(plane, map);
    if (!marks.empty()) values::PaintMarked(plane, marks, display.noDataColour);
    if (noData) *noData = std::move(marks);
}

// The conversion into display values (grey: the colour map comes last) of the display's stretch,
// or of its range in data units. `used` receives the bounds.
BandConversion DisplayConversion(const ImageDataset& dataset, const ImageDisplay& display, StretchBounds& used) {
    BandConversion conversion;
    conversion.channel = kChannelGrey;
    conversion.mode = display.stretch;
    conversion.excludeSpecial = display.excludeZero;
    conversion.datasetExclusion = &dataset.rules.exclusion;
    if (display.range) {
        // Callers check the range when it is typed; one that cannot map keeps the stretch.
        if (std::optional<StretchBounds> bounds = RangeBounds(*display.range, TransformOf(dataset.model))) {
            conversion.mode = kStretchGiven;
            conversion.bounds = *bounds;
        }
    }
    conversion.usedBounds = &used;
    return conversion;
}

// Reads `region` (counts computed, scale 1) into fresh memory the decoder can read into directly.
hdf::ReadBuffer ReadWhole(const hdf::HdfFile& file, const std::string& path, const ImageDataset& dataset,
                          const PlaneSelection& region) {
    std::optional<std::size_t> bytes = RegionBufferBytes(region, RegionElementSize(dataset.info));
    if (!bytes) return {};
    hdf::ReadBuffer buffer = hdf::ReadBuffer::Allocate(*bytes);
    if (buffer) ReadRegion(file, path, region, buffer.data(), *bytes);
    return buffer;
}

// The statistics the stretch takes, from the sample grid read on its own; false when the sample
// cannot be held.
bool ReadSampleStatistics(const hdf::HdfFile& file, const std::string& path, const ImageDataset& dataset,
                          const ImageDisplay& display, SampleStatistics& statistics) {
    const PlaneSelection sample = SampleRegion(dataset.plane);
    hdf::ReadBuffer values = ReadWhole(file, path, dataset, sample);
    if (!values) return false;
    statistics = GatherSampleStatisticsOfType(dataset.info.elementType, values.data(),
                                              static_cast<int>(sample.countPixel), static_cast<int>(sample.countLine),
                                              display.excludeZero, &dataset.rules.exclusion);
    return true;
}

// Reads the lines of `region` (counts computed) that lie in dataset rows [firstRow, endRow) of
// the line axis into their places in `buffer`, which holds the whole region.
void ReadLinesInRows(const hdf::HdfFile& file, const std::string& path, const ImageDataset& dataset,
                     const PlaneSelection& region, std::uint64_t firstRow, std::uint64_t endRow, std::byte* buffer) {
    const Region& r = region.region;
    auto lineFrom = [&](std::uint64_t row) {
        return row <= r.startLine ? 0 : std::min(region.countLine, (row - r.startLine + r.strideLine - 1) / r.strideLine);
    };
    const std::uint64_t first = lineFrom(firstRow), end = lineFrom(endRow);
    if (first >= end) return;
    PlaneSelection lines = region;
    lines.region.startLine = r.lineOf(first);
    lines.countLine = end - first;
    const std::size_t lineBytes = RegionElementSize(dataset.info) * static_cast<std::size_t>(region.countPixel);
    ReadRegion(file, path, lines, buffer + static_cast<std::size_t>(first) * lineBytes,
               static_cast<std::size_t>(lines.countLine) * lineBytes);
}

// Reads the sample grid and the kept elements of chunked data together, one chunk row of the line
// axis at a time: the sample's lines in the chunk row, then the kept lines, so the second read
// finds the chunk row's chunks among those the decoding keeps from the read before (each chunk is
// decoded once, not once per read).
void ReadSampleAndKeptByChunkRows(const hdf::HdfFile& file, const std::string& path, const ImageDataset& dataset,
                                  const PlaneSelection& sample, std::byte* sampleValues, const PlaneSelection& kept,
                                  std::byte* keptValues, std::uint64_t chunkRows) {
    const Region& r = dataset.plane.region;
    const std::uint64_t lastRow = r.lineOf(dataset.plane.countLine - 1);
    for (std::uint64_t row = r.startLine / chunkRows * chunkRows; row <= lastRow; row += chunkRows) {
        ReadLinesInRows(file, path, dataset, sample, row, row + chunkRows, sampleValues);
        ReadLinesInRows(file, path, dataset, kept, row, row + chunkRows, keptValues);
    }
}

// A "1/scale" picture reads only what it shows: the sample grid for the statistics, then every
// scale-th element of every scale-th line with one strided read (chunked data: both by chunk
// rows). Memory is the picture and its values, whatever the size of the region; the bytes are
// those of converting the whole region.
ReadingMessage ReadDecimatedImage(const hdf::HdfFile& file, const std::string& path, const ImageDataset& dataset,
                                  const ImageDisplay& display, int width, int height, BandConversion conversion,
                                  BandImage& picture) {
    const PlaneSelection& plane = dataset.plane;
    SampleStatistics statistics;
    const bool takesStatistics = TakesStatistics(conversion.mode);
    const PlaneSelection keptRegion = PreviewRegion(plane, 1);
    hdf::ReadBuffer kept;
    const std::vector<std::uint64_t> chunk = takesStatistics ? file.ChunkShape(path) : std::vector<std::uint64_t>{};
    const std::uint64_t chunkRows = chunk.empty() ? 0 : chunk[static_cast<std::size_t>(plane.lineDim)];
    if (takesStatistics && chunkRows > 0) {
        const PlaneSelection sample = SampleRegion(plane);
        const std::size_t elementBytes = RegionElementSize(dataset.info);
        const std::optional<std::size_t> sampleBytes = RegionBufferBytes(sample, elementBytes);
        const std::optional<std::size_t> keptBytes = RegionBufferBytes(keptRegion, elementBytes);
        if (!sampleBytes || !keptBytes) return {msg::kImageTooLarge, {}};
        hdf::ReadBuffer values = hdf::ReadBuffer::Allocate(*sampleBytes);
        kept = hdf::ReadBuffer::Allocate(*keptBytes);
        if (!values || !kept) return {msg::kImageTooLarge, {}};
        ReadSampleAndKeptByChunkRows(file, path, dataset, sample, values.data(), keptRegion, kept.data(), chunkRows);
        statistics = GatherSampleStatisticsOfType(dataset.info.elementType, values.data(),
                                                  static_cast<int>(sample.countPixel), static_cast<int>(sample.countLine),
                                                  display.excludeZero, &dataset.rules.exclusion);
    } else {
        if (takesStatistics && !ReadSampleStatistics(file, path, dataset, display, statistics))
            return {msg::kImageTooLarge, {}};
        kept = ReadWhole(file, path, dataset, keptRegion);
    }
    if (!kept) return {msg::kImageTooLarge, {}};
    if (!picture.Create(width, height)) return {msg::kImageTooLarge, {}};
    conversion.dataWidth = width;
    conversion.dataHeight = height;
    conversion.statistics = takesStatistics ? &statistics : nullptr;
    ConvertBandOfType(picture.plane(), dataset.info.elementType, kept.data(), conversion);
    values::PaintNoData(picture.plane(), kept.data(), 1, width, dataset.model, kNoDataMark);
    return {};
}

// Values of one request of a picture shown while it is read, about this many bytes (at least a
// chunk row).
constexpr std::size_t kProgressiveRequestBytes = std::size_t{64} << 20;
// Values of one block of a streamed read, about this many bytes.
constexpr std::size_t kStreamBlockBytes = std::size_t{16} << 20;
// Values of one rectangle of a chunk row, about this many bytes: the window they cross from the
// decoder in, and the chunks the decoder keeps for them, stay this small. A rectangle holds at
// least one chunk for each core, though (the decoder inflates a rectangle's chunks side by side),
// up to kParallelRectangleBytes.
constexpr std::size_t kChunkRectangleBytes = std::size_t{2} << 20;
constexpr std::size_t kParallelRectangleBytes = std::size_t{8} << 20;

// The bytes of the rectangles of a block of `lines` lines of a dataset stored in chunks of
// `chunkColumns` columns (0: not chunked), before they are rounded to whole chunks.
std::uint64_t RectangleBytes(std::size_t blockBytes, std::uint64_t lines, std::size_t elementBytes,
                             std::uint64_t chunkColumns, std::uint64_t stridePixel) {
    const std::uint64_t chunkBytes = lines * elementBytes * ((chunkColumns + stridePixel - 1) / stridePixel);
    const std::uint64_t sideBySide =
        std::min<std::uint64_t>(chunkBytes * static_cast<std::uint64_t>(UsableCores()), kParallelRectangleBytes);
    return std::min<std::uint64_t>(blockBytes, std::max<std::uint64_t>(kChunkRectangleBytes, sideBySide));
}

// One axis of a region: `count` indices from dataset coordinate `start`, `stride` apart.
struct RegionAxis {
    std::uint64_t count, start, stride;
};
RegionAxis LineAxis(const PlaneSelection& plane) {
    return {plane.countLine, plane.region.startLine, plane.region.strideLine};
}
RegionAxis PixelAxis(const PlaneSelection& plane) {
    return {plane.countPixel, plane.region.startPixel, plane.region.stridePixel};
}

// The end of the range of about `want` indices that starts at `first`: for a dataset stored in
// chunks (chunkExtent > 0 along the axis) it ends where a chunk ends, if that is not too far
// away, so no stored chunk is decoded for two ranges.
std::uint64_t RangeEnd(const RegionAxis& axis, std::uint64_t first, std::uint64_t want, std::uint64_t chunkExtent) {
    std::uint64_t end = std::min(axis.count, first + want);
    if (chunkExtent == 0 || end == axis.count) return end;
    // The first index in the chunk after the one the range's last index lies in.
    const std::uint64_t last = axis.start + (end - 1) * axis.stride;
    const std::uint64_t boundary = (last / chunkExtent + 1) * chunkExtent;
    const std::uint64_t aligned = std::min(axis.count, (boundary - axis.start + axis.stride - 1) / axis.stride);
    return aligned - first <= 2 * want ? aligned : end;
}

// The lines of the blocks of a streamed read: about blockLines each, ending with a chunk row.
std::uint64_t BlockEnd(const PlaneSelection& plane, std::uint64_t firstLine, std::uint64_t blockLines,
                       std::uint64_t chunkRows) {
    return RangeEnd(LineAxis(plane), firstLine, blockLines, chunkRows);
}

// A picture of the whole region at scale 1 made as the values arrive: the statistics come from
// the sample grid, read first; then each block's values are converted where the decoder lends
// them, piece by piece, so neither the region nor a block of it is copied or held, only the
// picture. The bytes are those of converting the whole region. Chunked data is read chunk row by
// chunk row, each in rectangles of whole chunks; chunked data with a statistics stretch is
// decoded twice (the sample grid touches every chunk), the price of not holding the region.
// With `finishedLines`, only a block of lines is held: each is finished in its colours and handed
// over, and `picture` stays as it was.
ReadingMessage ReadStreamedImage(const hdf::HdfFile& file, const std::string& path, const ImageDataset& dataset,
                                 const ImageDisplay& display, int width, int height,
                                 const std::vector<std::uint64_t>& chunk, std::size_t blockBytes,
                                 BandConversion conversion, const ImageReadOptions::LineSink& finishedLines,
                                 BandImage& picture) {
    const PlaneSelection& plane = dataset.plane;
    SampleStatistics statistics;
    const bool takesStatistics = TakesStatistics(conversion.mode);
    if (takesStatistics && !ReadSampleStatistics(file, path, dataset, display, statistics))
        return {msg::kImageTooLarge, {}};
    const std::uint64_t chunkRows = chunk.empty() ? 0 : chunk[static_cast<std::size_t>(plane.lineDim)];
    const std::uint64_t chunkColumns = chunk.empty() ? 0 : chunk[static_cast<std::size_t>(plane.pixelDim)];
    const std::size_t elementBytes = RegionElementSize(dataset.info);
    const std::size_t lineBytes = elementBytes * static_cast<std::size_t>(width);
    std::uint64_t blockLines = std::max<std::uint64_t>(1, blockBytes / std::max<std::size_t>(lineBytes, 1));
    // At least the lines of one chunk row: a smaller block would decode each chunk more than once.
    if (chunkRows > 0) blockLines = std::max(blockLines, (chunkRows + plane.region.strideLine - 1) / plane.region.strideLine);
    // Made aside: a read that fails half way leaves `picture` as it was.
    BandImage made;
    if (!finishedLines && !made.Create(width, height)) return {msg::kImageTooLarge, {}};
    conversion.statistics = takesStatistics ? &statistics : nullptr;
    PlaneSelection block = plane;
    for (std::uint64_t first = 0; first < plane.countLine;) {
        const std::uint64_t end = BlockEnd(plane, first, blockLines, chunkRows);
        block.region.startLine = plane.region.lineOf(first);
        block.countLine = end - first;
        // The lines of this block: in the whole picture, or in the block's own picture (first line 0).
        const int blockLinesIn = static_cast<int>(block.countLine);
        if (finishedLines && made.GetSize().height < blockLinesIn && !made.Create(width, blockLinesIn))
            return {msg::kImageTooLarge, {}};
        const PixelPlane whole = finishedLines ? made.plane().lines(0, blockLinesIn) : made.plane();
        const std::uint64_t firstInWhole = finishedLines ? 0 : first;
        // At least the columns of one chunk column, for the same reason.
        const std::uint64_t rectangleBytes =
            RectangleBytes(blockBytes, block.countLine, elementBytes, chunkColumns, plane.region.stridePixel);
        const std::uint64_t rectangleColumns =
            chunkColumns == 0 ? plane.countPixel
                              : std::max(rectangleBytes / (elementBytes * block.countLine),
                                         (chunkColumns + plane.region.stridePixel - 1) / plane.region.stridePixel);
        for (std::uint64_t column = 0; column < plane.countPixel;) {
            const std::uint64_t columnEnd = RangeEnd(PixelAxis(plane), column, rectangleColumns, chunkColumns);
            block.region.startPixel = plane.region.pixelOf(column);
            block.countPixel = columnEnd - column;
            const int blockWidth = static_cast<int>(block.countPixel);
            const PixelPlane target = whole.columns(static_cast<int>(column), blockWidth);
            conversion.dataWidth = blockWidth;
            LineAssembler assembler(elementBytes * block.countPixel, block.countLine,
                                    [&](const std::byte* values, std::uint64_t firstLine, std::uint64_t count) {
                                        conversion.dataHeight = static_cast<int>(count);
                                        const PixelPlane lines = target.lines(
                                            static_cast<int>(firstInWhole + firstLine), conversion.dataHeight);
                                        ConvertBandOfType(lines, dataset.info.elementType, values, conversion);
                                        values::PaintNoData(lines, values, 1, blockWidth, dataset.model, kNoDataMark);
                                    });
            ReadRegionPieces(file, path, block, static_cast<std::size_t>(block.countLine * block.countPixel) * elementBytes,
                             [&](const std::byte* piece, std::size_t bytes) { return assembler.take(piece, bytes); });
            if (!assembler.complete())
                throw hdf::HdfError("the read did not fill the region shown", file.path(), path, {});
            column = columnEnd;
        }
        if (finishedLines) {
            FinishColours(whole, display, dataset.model, nullptr, nullptr);
            if (!finishedLines(whole, static_cast<int>(first))) return {msg::kCancel, {}};
        }
        first = end;
    }
    if (!finishedLines) picture.Swap(made);
    return {};
}


// The whole region read chunk row by chunk row into one buffer (each chunk decoded once, as by a
// whole read), while the caller shows the lines that are in: the first kProgressiveLines lines
// are drawn at once with a stretch from the first chunk row's values. The finished picture is
// the conversion of the whole region, the same bytes as the whole read gives.
// Reads columns [firstColumn, endColumn) of `block`'s lines into their places in `lines` (rows of
// the region's full width); returns them as read, line after line.
std::vector<std::byte> ReadColumns(const hdf::HdfFile& file, const std::string& path, const ImageDataset& dataset,
                                   const PlaneSelection& block, std::uint64_t firstColumn, std::uint64_t endColumn,
                                   std::byte* lines) {
    const std::size_t elementBytes = RegionElementSize(dataset.info);
    PlaneSelection part = block;
    part.region.startPixel = block.region.pixelOf(firstColumn);
    part.countPixel = endColumn - firstColumn;
    const std::size_t partLineBytes = elementBytes * static_cast<std::size_t>(part.countPixel);
    const std::size_t lineBytes = elementBytes * static_cast<std::size_t>(block.countPixel);
    std::vector<std::byte> values(partLineBytes * static_cast<std::size_t>(block.countLine));
    ReadRegion(file, path, part, values.data(), values.size());
    for (std::size_t line = 0; line < static_cast<std::size_t>(block.countLine); ++line)
        std::memcpy(lines + line * lineBytes + static_cast<std::size_t>(firstColumn) * elementBytes,
                    values.data() + line * partLineBytes, partLineBytes);
    return values;
}

// Draws values (`conversion`'s data width by height, line after line) into `drawn` with the
// provisional stretch of a picture shown while it is read, in the display's colours.
void DrawEarly(const PixelPlane& drawn, ElementType type, const std::byte* values, const BandConversion& conversion,
               const ColourMap& map) {
    ConvertBandOfType(drawn, type, values, conversion);
    if (!map.isGrey()) PaintGreyInPlace(drawn, map);
}

// The columns of the region that the first chunk columns hold, up to about a screen's width: the
// part of the first chunk row read (and shown) before the rest of it.
std::uint64_t FirstPieceColumns(const PlaneSelection& plane, std::uint64_t chunkColumns) {
    constexpr std::uint64_t kScreenColumns = 2048;
    if (chunkColumns == 0 || plane.countPixel <= kScreenColumns) return plane.countPixel;
    const Region& r = plane.region;
    const std::uint64_t boundary = (r.pixelOf(kScreenColumns - 1) / chunkColumns + 1) * chunkColumns;
    return std::min(plane.countPixel, (boundary - r.startPixel + r.stridePixel - 1) / r.stridePixel);
}

ReadingMessage ReadProgressively(const hdf::HdfFile& file, const std::string& path, const ImageDataset& dataset,
                                 const ImageDisplay& display, int width, int height,
                                 const std::vector<std::uint64_t>& chunk, BandConversion conversion,
                                 const ImageReadOptions& options, BandImage& picture) {
    const PlaneSelection& plane = dataset.plane;
    const std::size_t elementBytes = RegionElementSize(dataset.info);
    std::optional<std::size_t> bytes = RegionBufferBytes(plane, elementBytes);
    if (!bytes) return {msg::kImageTooLarge, {}};
    hdf::ReadBuffer buffer = hdf::ReadBuffer::Allocate(*bytes);
    BandImage made;
    if (!buffer || !made.Create(width, height)) return {msg::kImageTooLarge, {}};
    const std::size_t lineBytes = elementBytes * static_cast<std::size_t>(width);
    const std::uint64_t chunkRows = chunk[static_cast<std::size_t>(plane.lineDim)];
    const std::uint64_t chunkRowLines = (chunkRows + plane.region.strideLine - 1) / plane.region.strideLine;
    // The first piece shown is the top left screenful: only its chunks are decoded before it shows.
    const std::uint64_t firstColumns = FirstPieceColumns(plane, chunk[static_cast<std::size_t>(plane.pixelDim)]);
    const bool showFirstPiece = firstColumns < plane.countPixel;
    const ColourMap map(display.colourMap);
    BandConversion early = conversion;
    early.dataWidth = width;
    early.usedBounds = nullptr;
    SampleStatistics earlyStatistics;
    // Draws the lines of the first kProgressiveLines that are in, up to `end`, with the stretch of
    // the first lines read.
    std::uint64_t drawn = 0;
    auto drawUpTo = [&](std::uint64_t end) {
        const std::uint64_t last = std::min<std::uint64_t>(end, kProgressiveLines);
        if (last <= drawn) return;
        const std::byte* values = buffer.data() + static_cast<std::size_t>(drawn) * lineBytes;
        if (!early.statistics) {
            earlyStatistics = GatherSampleStatisticsOfType(dataset.info.elementType, values, width,
                                                           static_cast<int>(last), display.excludeZero,
                                                           &dataset.rules.exclusion);
            early.statistics = &earlyStatistics;
        }
        early.dataHeight = static_cast<int>(last - drawn);
        DrawEarly(made.plane().lines(static_cast<int>(drawn), early.dataHeight), dataset.info.elementType, values,
                  early, map);
        drawn = last;
    };
    // The first chunk row alone, then several to a request: the decoder inflates a row while this
    // process takes in the one before. Within a request each chunk row is drawn and handed to
    // partialLines as it arrives; partialPicture, which may let the caller's windows live (and
    // their work ask the decoder for more), only comes between requests.
    const std::uint64_t rowLines = std::max<std::uint64_t>(chunkRowLines, 1);
    const std::uint64_t requestLines =
        std::max<std::uint64_t>(rowLines, kProgressiveRequestBytes / std::max<std::size_t>(lineBytes, 1));
    PlaneSelection block = plane;
    for (std::uint64_t first = 0; first < plane.countLine;) {
        const std::uint64_t end = BlockEnd(plane, first, first == 0 ? rowLines : requestLines, chunkRows);
        block.region.startLine = plane.region.lineOf(first);
        block.countLine = end - first;
        std::byte* values = buffer.data() + static_cast<std::size_t>(first) * lineBytes;
        const std::size_t requestBytes = static_cast<std::size_t>(block.countLine) * lineBytes;
        if (first == 0 && showFirstPiece) {
            // The first chunk row in two reads of disjoint chunks: the screenful, shown with a
            // stretch of its own values, then the rest of the row.
            const std::vector<std::byte> piece = ReadColumns(file, path, dataset, block, 0, firstColumns, values);
            const int lines = static_cast<int>(std::min<std::uint64_t>(end, kProgressiveLines));
            const int pieceWidth = static_cast<int>(firstColumns);
            SampleStatistics pieceStatistics = GatherSampleStatisticsOfType(
                dataset.info.elementType, piece.data(), pieceWidth, lines, display.excludeZero, &dataset.rules.exclusion);
            BandConversion pieceConversion = early;
            pieceConversion.statistics = &pieceStatistics;
            pieceConversion.dataWidth = pieceWidth;
            pieceConversion.dataHeight = lines;
            DrawEarly(made.plane().lines(0, lines).columns(0, pieceWidth), dataset.info.elementType, piece.data(),
                      pieceConversion, map);
            if (!options.partialPicture(made, 0)) return {msg::kCancel, {}};
            ReadColumns(file, path, dataset, block, firstColumns, plane.countPixel, values);
        } else if (first == 0 || !options.partialLines) {
            ReadRegion(file, path, block, values, requestBytes);
        } else {
            std::size_t received = 0;
            std::uint64_t row = first;  // the first line of the chunk row awaited
            ReadRegionPieces(file, path, block, requestBytes, [&](const std::byte* piece, std::size_t bytes) {
                if (bytes > requestBytes - received) return false;
                std::memcpy(values + received, piece, bytes);
                received += bytes;
                while (row < end) {
                    const std::uint64_t last = std::min(BlockEnd(plane, row, rowLines, chunkRows), end);
                    if (received < (last - first) * lineBytes) break;
                    drawUpTo(last);
                    options.partialLines(made, static_cast<int>(last));
                    row = last;
                }
                return true;
            });
            if (received != requestBytes)
                throw hdf::HdfError("the read did not fill the region shown", file.path(), path, {});
        }
        drawUpTo(end);
        if (!options.partialPicture(made, static_cast<int>(end))) return {msg::kCancel, {}};
        first = end;
    }
    conversion.dataWidth = width;
    conversion.dataHeight = height;
    ConvertBandOfType(made.plane(), dataset.info.elementType, buffer.data(), conversion);
    values::PaintNoData(made.plane(), buffer.data(), 1, width, dataset.model, kNoDataMark);
    picture.Swap(made);
    return {};
}

// The picture of display values (grey) by the cheapest road for its region.
ReadingMessage ReadDisplayValues(const hdf::HdfFile& file, const std::string& path, const ImageDataset& dataset,
                                 const ImageDisplay& display, BandImage& picture, const ImageReadOptions& options,
                                 StretchBounds& used) {
    BandConversion conversion = DisplayConversion(dataset, display, used);
    const PlaneSelection& plane = dataset.plane;
    int width = 0, height = 0;
    if (plane.region.scale > 1 && PictureSize(plane, width, height) && width > 0 && height > 0)
        return ReadDecimatedImage(file, path, dataset, display, width, height, conversion, picture);
    // At scale 1 the statistics' sample of chunked data costs a second decoding of every chunk
    // (the grid touches them all): that is the price of holding only the picture for a large
    // region, while a small one is held and decoded once. A picture shown while it is read holds
    // the region too: it is drawn as the values arrive, before the statistics are known.
    if (plane.region.scale == 1 && PictureSize(plane, width, height) && width > 0 && height > 0 && plane.rank >= 2) {
        const std::vector<std::uint64_t> chunk = file.ChunkShape(path);
        const bool sampleDecodes = !chunk.empty() && TakesStatistics(conversion.mode);
        if (sampleDecodes && options.partialPicture)
            return ReadProgressively(file, path, dataset, display, width, height, chunk, conversion, options, picture);
        const std::optional<std::size_t> regionBytes = RegionBufferBytes(plane, RegionElementSize(dataset.info));
        if (!sampleDecodes || !regionBytes || *regionBytes > options.holdRegionUpTo)
            return ReadStreamedImage(file, path, dataset, display, width, height, chunk,
                                     options.blockBytes > 0 ? options.blockBytes : kStreamBlockBytes, conversion,
                                     options.finishedLines, picture);
    }
    std::optional<std::size_t> bytes = RegionBufferBytes(plane, RegionElementSize(dataset.info));
    if (!bytes || !PictureSize(plane, width, height)) return {msg::kImageTooLarge, {}};
    // Memory the decoder process can read into directly (no copy of the plane).
    hdf::ReadBuffer buffer = hdf::ReadBuffer::Allocate(*bytes);
    if (!buffer) return {msg::kImageTooLarge, {}};
    ReadRegion(file, path, plane, buffer.data(), *bytes);
    if (!picture.Create(width, height)) return {msg::kImageTooLarge, {}};
    conversion.step = static_cast<int>(plane.region.scale);
    conversion.dataWidth = static_cast<int>(plane.countPixel);
    conversion.dataHeight = static_cast<int>(plane.countLine);
    ConvertBandOfType(picture.plane(), dataset.info.elementType, buffer.data(), conversion);
    values::PaintNoData(picture.plane(), buffer.data(), static_cast<int>(plane.region.scale),
                        static_cast<int>(plane.countPixel), dataset.model, kNoDataMark);
    return {};
}

}  // namespace

bool ReadRegionSampleStatistics(const hdf::HdfFile& file, const std::string& path, const ImageDataset& dataset,
                                bool excludeZero, SampleStatistics& statistics) {
    ImageDisplay display;
    display.excludeZero = excludeZero;
    return ReadSampleStatistics(file, path, dataset, display, statistics);
}

ReadingMessage ReadImage(const hdf::HdfFile& file, const std::string& path, const ImageDataset& dataset,
                         const ImageDisplay& display, BandImage& picture, const ImageReadOptions& options,
                         PictureLevels* levels) {
    StretchBounds used;
    // The display values of the whole picture are only had from the whole picture.
    ImageReadOptions route = options;
    bool handedOver = false;
    if (levels)
        route.finishedLines = nullptr;
    else if (options.finishedLines)
        route.finishedLines = [&](ConstPixelPlane lines, int firstLine) {
            handedOver = true;
            return options.finishedLines(lines, firstLine);
        };
    BandImage made;
    if (ReadingMessage refusal = ReadDisplayValues(file, path, dataset, display, made, route, used))
        return refusal;
    if (handedOver) return {};  // the lines went to the caller as they were made
    // The display values are the grey picture's bytes; the map colours them as the last step.
    std::vector<std::uint8_t> values, noData;
    FinishColours(made.plane(), display, dataset.model, levels ? &values : nullptr, &noData);
    if (levels) *levels = {std::move(values), used, std::move(noData)};
    picture.Swap(made);
    return {};
}

}  // namespace kovis
