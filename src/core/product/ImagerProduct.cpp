#include "core/product/ImagerProduct.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <new>
#include <numbers>

#include "core/dataset/ReadFailure.h"
#include "core/dataset/ScalarValue.h"
#include "core/memory/HugePages.h"
#include "core/parallel/BackgroundTask.h"
#include "core/parallel/KernelPolicy.h"
#include "core/parallel/UsableCores.h"
#include "core/product/Reflectance.h"
#include "core/strings/Messages.h"

namespace kovis {
namespace {

constexpr const char* kProductNamePaths[] = {"Global/metadata/ProductName", "Global/metadata/productName"};

// Channel c (blue, green, red) shows band kChannelBand[c].
constexpr int kChannelBand[3] = {1, 3, 2};

constexpr const char* kRadiancePaths[] = {"/Data/radiance/band1Radiance", "/Data/radiance/band2Radiance",
                                          "/Data/radiance/band3Radiance"};
// Indexed by band - 1, like the path tables, and not by channel: channel 1 shows band 3 and so
// takes entry 2.
constexpr double kIrradiance[] = {kIrradianceBand1, kIrradianceBand2, kIrradianceBand3};
constexpr const char* kZenithPath = "Data/geolocation/solarZenith";
constexpr const char* kLatitudePath = "Data/geolocation/latitude";
constexpr const char* kLongitudePath = "Data/geolocation/longitude";

constexpr const char* kImagePaths[] = {"/data/band1Image", "/data/band2Image", "/data/band3Image"};
constexpr const char* kUpperLeftLatitudePath = "/frameAttribute/frameCorner/upperLeftLatitude";
constexpr const char* kUpperLeftLongitudePath = "/frameAttribute/frameCorner/upperLeftLongitude";
constexpr const char* kLowerRightLatitudePath = "/frameAttribute/frameCorner/lowerRightLatitude";
constexpr const char* kLowerRightLongitudePath = "/frameAttribute/frameCorner/lowerRightLongitude";
constexpr const char* kMapScaleXPath = "frameAttribute/mapProjection/mapScale/mapScaleX";
constexpr const char* kMapScaleYPath = "frameAttribute/mapProjection/mapScale/mapScaleY";
constexpr const char* kProjectionCenterLongitudePath =
    "frameAttribute/mapProjection/projectionPoint/projectionCenterLongitude";

constexpr std::size_t kBlockBytes = std::size_t{8} << 20;  // per dataset and block
// A block aligned to tall chunks may grow to this (per dataset) before alignment is given up.
constexpr std::size_t kMaxAlignedBlockBytes = std::size_t{64} << 20;

// A product that does not hold what its level needs; ends the reading with 60468. Names the
// object and what is wrong with it.
struct ProductRefused {
    std::string object;
    std::string reason;
};
// The picture, a grid or a block cannot be had; ends the reading with 60449.
struct ProductTooLarge {};

// A 2-D dataset of the element type `type` (5: 32-bit real, 23: unsigned 16-bit).
hdf::DatasetInfo InspectPlane(const hdf::HdfFile& file, const char* path, ElementType type) {
    // The rank is tested first because later code reads extent[0] and extent[1] without checking
    // that they exist.
    hdf::DatasetInfo info = file.Inspect(path);
    if (info.rank != 2 || info.elementType != type)
        throw ProductRefused{path, type == element::Float32 ? "not a 2-D dataset of 32-bit reals"
                                                            : "not a 2-D dataset of unsigned 16-bit integers"};
    return info;
}

void RequireExtent(const char* path, const hdf::DatasetInfo& info, const hdf::DatasetInfo& band1) {
    if (info.extent != band1.extent) throw ProductRefused{path, "its size differs from band 1's"};
}

// The picture's size from band 1: H rows, W columns.
// Where the picture's blocks of lines are made: in the whole picture, or, for a caller that takes
// the finished lines as they are made, in a picture of one block that is handed over after each.
class PictureBlocks {
public:
    PictureBlocks(BandImage& picture, const ProductReadOptions& options) : m_picture(picture), m_options(options) {}

    // Sizes the picture as band 1.
    void Create(const hdf::DatasetInfo& band1, ImagerProduct& product) {
        constexpr std::uint64_t kMaxSide = static_cast<std::uint64_t>(std::numeric_limits<int>::max());
        if (band1.extent[0] > kMaxSide || band1.extent[1] > kMaxSide) throw ProductTooLarge{};
        m_height = product.height = static_cast<int>(band1.extent[0]);
        m_width = product.width = static_cast<int>(band1.extent[1]);
        // Only blocks are held when the lines are handed over, but the whole must fit a BMP file.
        const bool fits = m_options.finishedLines
                              ? RowStride(m_width) * static_cast<std::uint64_t>(m_height) <= 0xFFFFFFFFu
                              : m_picture.Create(m_width, m_height);
        if (!fits) throw ProductTooLarge{};
    }
    int width() const { return m_width; }
    int height() const { return m_height; }

    // Picture lines [first, first + rows) to be made.
    PixelPlane Lines(int first, int rows) {
        if (!m_options.finishedLines) return LinesOf(m_picture, first, rows);
        if (m_block.height() < rows && !m_block.Create(m_width, rows)) throw ProductTooLarge{};
        return m_block.plane().lines(0, rows);
    }
    // Those lines are made.
    void Made(int first, int rows) {
        if (m_options.finishedLines) m_options.finishedLines(m_block.plane().lines(0, rows), first);
    }

private:
    static PixelPlane LinesOf(BandImage& picture, int first, int rows) {
        const PixelPlane whole = picture.plane();
        return {whole.bufferRow(whole.height - (first + rows)), whole.width, rows, whole.stride};
    }
    BandImage& m_picture;
    const ProductReadOptions& m_options;
    BandImage m_block;
    int m_width = 0, m_height = 0;
};

// A vector can fail in two ways: no memory, or a count beyond its maximum size. Both become
// ProductTooLarge, so callers need not tell them apart.
template <typename T>
std::vector<T> Allocate(std::size_t count) {
    try {
        return MakeLargeVector<T>(count);
    } catch (const std::bad_alloc&) {
        throw ProductTooLarge{};
    } catch (const std::length_error&) {
        throw ProductTooLarge{};
    }
}

// Rows of one block: the chosen number, or about kBlockBytes of elements of `elementBytes`. For
// datasets stored in chunks of `chunkRows` rows the default is a whole number of chunk rows (at
// least one, while that stays within kMaxAlignedBlockBytes), so that no stored chunk is decoded
// for two blocks.
int BlockRows(const ProductReadOptions& options, int width, int height, std::size_t elementBytes,
              std::uint64_t chunkRows = 0) {
    // At least 1, so that a width of 0 does not divide by zero below.
    const std::size_t rowBytes = std::max<std::size_t>(1, elementBytes * static_cast<std::size_t>(width));
    std::size_t rows = options.blockRows > 0 ? static_cast<std::size_t>(options.blockRows) : kBlockBytes / rowBytes;
    // For 1000 columns of 8 bytes the default is 8388608 / 8000 = 1048 rows. Chunks of 500 rows
    // bring it down to 1000, and chunks of 2000 rows raise it to 2000. The limit is compared by
    // division, so a huge chunk size cannot overflow a product. A block size set in the options
    // skips the alignment.
    if (options.blockRows <= 0 && chunkRows > 1 && chunkRows <= kMaxAlignedBlockBytes / rowBytes)
        rows = std::max<std::size_t>(rows / chunkRows, 1) * static_cast<std::size_t>(chunkRows);
    return static_cast<int>(std::clamp<std::size_t>(rows, 1, static_cast<std::size_t>(std::max(height, 1))));
}

// Rows of a stored chunk of the 2-D dataset at `path`; 0 for other layouts.
std::uint64_t ChunkRows(const hdf::HdfFile& file, const char* path) {
    const std::vector<std::uint64_t> chunk = file.ChunkShape(path);
    return chunk.size() == 2 ? chunk[0] : 0;
}

hdf::Hyperslab RowBlock(int firstRow, int rows, int width) {
    hdf::Hyperslab slab;
    slab.start = {static_cast<std::uint64_t>(firstRow), 0};
    slab.count = {static_cast<std::uint64_t>(rows), static_cast<std::uint64_t>(width)};
    slab.stride = {1, 1};
    return slab;
}

// The size passed is that of the whole buffer, also for a shorter last block; the slab says how
// many elements are wanted, and they must fit in the buffer.
template <typename T>
void ReadBlock(const hdf::HdfFile& file, const char* path, const hdf::Hyperslab& slab, std::vector<T>& block) {
    file.ReadRegion(path, slab, block.data(), block.size() * sizeof(T));
}

// A block of the L1B datasets a pixel's reflectance is made from: the zenith and the bands in
// the order of the picture's channels.
struct RadianceBlock {
    std::vector<float> zenith;
    std::vector<float> radiance[3];

    explicit RadianceBlock(std::size_t elements)
        : zenith(Allocate<float>(elements)),
          radiance{Allocate<float>(elements), Allocate<float>(elements), Allocate<float>(elements)} {}
    void Read(const hdf::HdfFile& file, const hdf::Hyperslab& slab) {
        ReadBlock(file, kZenithPath, slab, zenith);
        for (int channel = 0; channel < 3; ++channel)
            ReadBlock(file, kRadiancePaths[kChannelBand[channel] - 1], slab, radiance[channel]);
    }
};

// L1B: the three radiance bands as reflectance, block by block; each pixel's zenith cosine serves
// its three bands. A block is converted on another thread while this one reads the next: the
// file is only ever used from the caller's thread, where the decoder's wait observer (the
// viewer's progress dialog, its cancel) expects it.
void ConvertRadianceBands(const hdf::HdfFile& file, const ProductReadOptions& options, PictureBlocks& picture) {
    const int width = picture.width(), height = picture.height();
    if (width == 0 || height == 0) return;
    const int blockRows = BlockRows(options, width, height, sizeof(double), ChunkRows(file, kRadiancePaths[0]));
    const std::size_t blockElements = static_cast<std::size_t>(blockRows) * static_cast<std::size_t>(width);
    RadianceBlock blocks[2] = {RadianceBlock(blockElements), RadianceBlock(height > blockRows ? blockElements : 0)};
    std::vector<double> cosine = Allocate<double>(blockElements);
    double irradiance[3];
    for (int channel = 0; channel < 3; ++channel) irradiance[channel] = kIrradiance[kChannelBand[channel] - 1];
    KernelPolicy policy;
    // Rows in more blocks than there are cores: the threads that are not also reading take more.
    policy.maxThreads = 4 * UsableCores();
    const std::size_t w = static_cast<std::size_t>(width);
    auto slabOf = [&](int first) { return RowBlock(first, std::min(blockRows, height - first), width); };
    blocks[0].Read(file, slabOf(0));
    // After the blocks and the cosines: a conversion still running when a read throws has them.
    BackgroundTask converting;
    for (int first = 0, index = 0; first < height; first += blockRows, index ^= 1) {
        const int rows = std::min(blockRows, height - first);
        const RadianceBlock& block = blocks[index];
        const PixelPlane lines = picture.Lines(first, rows);
        converting.Start([&block, &cosine, &irradiance, &policy, lines, rows, width, w] {
            ForEachRowBlock(rows, w * (4 * sizeof(float) + sizeof(double)), policy, [&](int begin, int end) {
                for (int line = begin; line < end; ++line) {
                    const std::size_t offset = static_cast<std::size_t>(line) * w;
                    // A line's cosines are taken while its values are in the cache.
                    ZenithCosines(block.zenith.data() + offset, width, cosine.data() + offset, policy.vectorBytes);
                    const float* const bands[3] = {block.radiance[0].data() + offset,
                                                   block.radiance[1].data() + offset,
                                                   block.radiance[2].data() + offset};
                    ReflectancePixels(block.zenith.data() + offset, cosine.data() + offset, kZenithCosineError, bands,
                                      irradiance, width, lines.line(line), policy.vectorBytes);
                }
            });
        });
        if (first + blockRows < height) blocks[index ^ 1].Read(file, slabOf(first + blockRows));
        converting.Wait();
        picture.Made(first, rows);
    }
}

// A grid kept for the status text, read whole in its own size.
std::vector<float> ReadGrid(const hdf::HdfFile& file, const char* path, const hdf::DatasetInfo& info) {
    // The count is tested before it is narrowed to size_t and multiplied by the element size. The
    // casts of the sides to int below rely on InspectGrid having bounded them.
    if (info.elementCount() > std::numeric_limits<std::size_t>::max() / sizeof(float)) throw ProductTooLarge{};
    std::vector<float> grid = Allocate<float>(static_cast<std::size_t>(info.elementCount()));
    file.ReadRegion(path, RowBlock(0, static_cast<int>(info.extent[0]), static_cast<int>(info.extent[1])),
                    grid.data(), grid.size() * sizeof(float));
    return grid;
}

// The radiance bands and the zenith: 2-D 32-bit reals, all of band 1's size.
hdf::DatasetInfo InspectRadiance(const hdf::HdfFile& file) {
    hdf::DatasetInfo bands[3];
    for (int b = 0; b < 3; ++b) bands[b] = InspectPlane(file, kRadiancePaths[b], element::Float32);
    RequireExtent(kRadiancePaths[1], bands[1], bands[0]);
    RequireExtent(kRadiancePaths[2], bands[2], bands[0]);
    RequireExtent(kZenithPath, InspectPlane(file, kZenithPath, element::Float32), bands[0]);
    return bands[0];
}

// A geolocation grid: 2-D 32-bit reals, at least as many as the picture has pixels (the status
// text indexes it as a picture of the picture's width).
hdf::DatasetInfo InspectGrid(const hdf::HdfFile& file, const char* path, const hdf::DatasetInfo& band1) {
    const hdf::DatasetInfo grid = InspectPlane(file, path, element::Float32);
    // The shape may differ from the picture's as long as there are enough values. The position
    // text finds pixel (x, y) at x + y * width, so a smaller grid would run out before the last
    // line.
    if (grid.elementCount() < band1.extent[0] * band1.extent[1])
        throw ProductRefused{path, "fewer values than the picture has pixels"};
    constexpr std::uint64_t kMaxSide = static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    if (grid.extent[0] > kMaxSide || grid.extent[1] > kMaxSide) throw ProductTooLarge{};
    return grid;
}

void ReadL1B(const hdf::HdfFile& file, const ProductReadOptions& options, ImagerProduct& product,
             BandImage& picture) {
    const hdf::DatasetInfo band1 = InspectRadiance(file);
    const hdf::DatasetInfo latitude = InspectGrid(file, kLatitudePath, band1);
    const hdf::DatasetInfo longitude = InspectGrid(file, kLongitudePath, band1);
    PictureBlocks blocks(picture, options);
    blocks.Create(band1, product);
    ConvertRadianceBands(file, options, blocks);
    if (!options.readGrids) return;
    product.m_latitude = ReadGrid(file, kLatitudePath, latitude);
    product.m_longitude = ReadGrid(file, kLongitudePath, longitude);
}

// One real value of the frame, narrowed to 32 bits; missing or of another kind: refused.
float ReadFrameValue(const hdf::HdfFile& file, const char* path) {
    std::optional<ScalarValue> value = ReadScalarValue(file, path);
    if (!value || value->kind != ScalarValue::Real) throw ProductRefused{path, "not one real value"};
    return static_cast<float>(value->real);
}

// Fills the corner, scale and projection values and derives the northing of the lower right
// corner, in picture rows. That northing needs the latitude and the vertical scale, so both are
// read and the scale checked first.
void ReadFrame(const hdf::HdfFile& file, ImagerProduct& product) {
    product.m_upperLeftLatitude = ReadFrameValue(file, kUpperLeftLatitudePath);
    product.m_upperLeftLongitude = ReadFrameValue(file, kUpperLeftLongitudePath);
    product.m_lowerRightLatitude = ReadFrameValue(file, kLowerRightLatitudePath);
    product.m_lowerRightLongitude = ReadFrameValue(file, kLowerRightLongitudePath);
    product.m_mapScaleX = ReadFrameValue(file, kMapScaleXPath);
    product.m_mapScaleY = ReadFrameValue(file, kMapScaleYPath);
    product.m_projectionCenterLongitude = ReadFrameValue(file, kProjectionCenterLongitudePath);
    // The status text divides by the scale.
    const std::pair<float, const char*> scales[] = {{product.m_mapScaleX, kMapScaleXPath},
                                                    {product.m_mapScaleY, kMapScaleYPath}};
    for (const auto& [scale, path] : scales)
        if (!std::isfinite(scale) || scale == 0.0f) throw ProductRefused{path, "the map scale is 0 or not a number"};
    // Spherical Mercator: ln(tan(pi/4 + phi/2)) times the sphere radius and the scale gives rows
    // from the equator, so latitude 0 gives northing 0. ProductPositionText applies the inverse,
    // and both must use the same radius and scale.
    const double phi = static_cast<double>(product.m_lowerRightLatitude) * std::numbers::pi / 180.0;
    const double northing =
        std::trunc(std::log(std::tan(std::numbers::pi / 4 + phi / 2)) * product.m_mapScaleY * kMercatorSphereRadius);
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too;
    // converting such a value to an integer would be undefined.
    if (!(northing >= std::numeric_limits<std::int32_t>::min() && northing <= std::numeric_limits<std::int32_t>::max()))
        throw ProductRefused{kLowerRightLatitudePath, "its Mercator northing is not a number or beyond 32 bits"};
    product.m_lowerRightNorthing = static_cast<std::int32_t>(northing);
}

// L1B+: the three 16-bit bands divided by 255, block by block.
void ConvertImageBands(const hdf::HdfFile& file, const ProductReadOptions& options, PictureBlocks& picture) {
    const int width = picture.width(), height = picture.height();
    if (width == 0 || height == 0) return;
    const int blockRows =
        BlockRows(options, width, height, sizeof(std::uint16_t), ChunkRows(file, kImagePaths[kChannelBand[0] - 1]));
    std::vector<std::uint16_t> block =
        Allocate<std::uint16_t>(static_cast<std::size_t>(blockRows) * static_cast<std::size_t>(width));
    for (int first = 0; first < height; first += blockRows) {
        const int rows = std::min(blockRows, height - first);
        const hdf::Hyperslab slab = RowBlock(first, rows, width);
        const PixelPlane lines = picture.Lines(first, rows);
        for (int channel = 0; channel < 3; ++channel) {
            ReadBlock(file, kImagePaths[kChannelBand[channel] - 1], slab, block);
            BandConversion conversion;
            conversion.channel = channel;
            conversion.mode = kStretchDivide255;
            conversion.dataWidth = width;
            conversion.dataHeight = rows;
            ConvertBand(lines, block.data(), conversion);
        }
        picture.Made(first, rows);
    }
}

void ReadL1BPlus(const hdf::HdfFile& file, const ProductReadOptions& options, ImagerProduct& product,
                 BandImage& picture) {
    ReadFrame(file, product);
    hdf::DatasetInfo bands[3];
    for (int b = 0; b < 3; ++b) bands[b] = InspectPlane(file, kImagePaths[b], element::UInt16);
    RequireExtent(kImagePaths[1], bands[1], bands[0]);
    RequireExtent(kImagePaths[2], bands[2], bands[0]);
    PictureBlocks blocks(picture, options);
    blocks.Create(bands[0], product);
    ConvertImageBands(file, options, blocks);
}

// The product name of either path; nothing when neither holds one value.
std::optional<ScalarValue> ReadProductName(const hdf::HdfFile& file) {
    for (const char* path : kProductNamePaths)
        if (std::optional<ScalarValue> name = ReadScalarValue(file, path)) return name;
    return std::nullopt;
}

// Where the product name was found (the first of the two paths that holds one value).
std::string ProductNamePath(const hdf::HdfFile& file) {
    for (const char* path : kProductNamePaths)
        if (ReadScalarValue(file, path)) return path;
    return kProductNamePaths[0];
}

ProductReading Refuse(ImagerProduct& product, int message, std::string detail = {}) {
    // Reading fills the product piece by piece, so it is cleared here; a refused product then has
    // no leftover size, kind or grid that the position text could pick up.
    product = ImagerProduct{};
    return {ProductStatus::Refused, {message, {}}, std::move(detail)};
}

// The refusal of a failed HDF5 call, with its message (none when the user cancelled).
ProductReading RefusalOf(const hdf::HdfError& error, ImagerProduct& product) {
    const ReadFailure failure = DescribeReadFailure(error);
    ProductReading refusal = Refuse(product, failure.message, failure.detail.empty() ? failure.libraryDetail : failure.detail);
    refusal.cancelled = failure.cancelled;
    return refusal;
}

// Runs a reading; every way it can fail becomes the refusal with its message.
template <typename Work>
ProductReading Guarded(const hdf::HdfFile& file, ImagerProduct& product, Work&& work) {
    try {
        return work();
    } catch (const hdf::HdfError& error) {
        return RefusalOf(error, product);
    } catch (const ProductRefused& refused) {
        const std::string object = refused.object.starts_with('/') ? refused.object : "/" + refused.object;
        return Refuse(product, msg::kHdfError, file.path() + ": " + object + ": " + refused.reason);
    } catch (const ProductTooLarge&) {
        return Refuse(product, msg::kImageTooLarge);
    } catch (const std::bad_alloc&) {
        return Refuse(product, msg::kImageTooLarge);
    }
}

void AppendFixed(std::string& text, double value) {
    char digits[512];  // the largest float has 39 digits before the point
    // to_chars ignores the locale, so the decimal separator stays a point. The result code is not
    // tested because the buffer has ample room: a sign, 39 digits, the point and 6 decimals make
    // 47 characters.
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6);
    text.append(digits, result.ptr);
}

}  // namespace

ProductReading ReadImagerProduct(const hdf::HdfFile& file, ImagerProduct& product, BandImage& picture,
                                 const ProductReadOptions& options) {
    // Cleared before the reading, so a file without a product name also leaves an empty product
    // and not the previous one.
    product = ImagerProduct{};
    return Guarded(file, product, [&]() -> ProductReading {
        const std::optional<ScalarValue> name = ReadProductName(file);
        if (!name) return {ProductStatus::NoProductName, {}, {}};
        // The kind is tested before the text, so a numeric product name matches neither layout and
        // is refused as an unknown name.
        const bool isText = name->kind == ScalarValue::Text;
        if (isText && name->text == kProductNameL1BPlus) {
            product.kind = kProductL1BPlus;
            ReadL1BPlus(file, options, product, picture);
        } else if (isText && name->text == kProductNameL1B) {
            product.kind = kProductL1B;
            ReadL1B(file, options, product, picture);
        } else {
            throw ProductRefused{ProductNamePath(file), std::string("the product name is neither \"") + kProductNameL1B +
                                                            "\" nor \"" + kProductNameL1BPlus + "\""};
        }
        return {ProductStatus::Read, {}, {}};
    });
}

ProductReading ReadL1BPicture(const hdf::HdfFile& file, BandImage& picture, const ProductReadOptions& options) {
    ImagerProduct product;
    return Guarded(file, product, [&]() -> ProductReading {
        PictureBlocks blocks(picture, options);
        blocks.Create(InspectRadiance(file), product);
        ConvertRadianceBands(file, options, blocks);
        return {ProductStatus::Read, {}, {}};
    });
}

ProductReading ReadImagerProductFile(const std::string& path, ImagerProduct& product, BandImage& picture,
                                     const ProductReadOptions& options) {
    try {
        const hdf::HdfFile file = hdf::HdfFile::Open(path);
        return ReadImagerProduct(file, product, picture, options);
    } catch (const hdf::HdfError& error) {
        return RefusalOf(error, product);
    }
}

// Outside the picture, or for an empty product, the dashes stay and the coordinates are still
// appended. L1B looks the position up in its grids, while L1B+ computes it from the frame.
std::string ProductPositionText(const ImagerProduct& product, int x, int y) {
    std::string text = "Lat= - ,Lon= - ";
    const bool inside = x >= 0 && x < product.width && y >= 0 && y < product.height;
    if (inside && product.kind == kProductL1B) {
        const std::size_t i = static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(product.width);
        if (i < product.m_latitude.size() && i < product.m_longitude.size()) {
            text = "Lat=";
            AppendFixed(text, product.m_latitude[i]);
            text += ",Lon=";
            AppendFixed(text, product.m_longitude[i]);
        }
    } else if (inside && product.kind == kProductL1BPlus) {
        // Single precision where the frame values are single, as the display always computed it;
        // the row sum is taken in 64 bits so that no northing can overflow it.
        const float longitude = product.m_upperLeftLongitude +
                                (product.m_lowerRightLongitude - product.m_upperLeftLongitude) *
                                    static_cast<float>(x) / static_cast<float>(product.width);
        // Row y lies height - y rows from the lower edge, whose northing is added. The lines below
        // undo the projection in ReadFrame: divide by scale and radius, then take 2 * atan(exp(v))
        // - pi/2 and convert it to degrees.
        const std::int64_t rows = std::int64_t{product.height} - y + product.m_lowerRightNorthing;
        const float scaled = static_cast<float>(rows) / product.m_mapScaleY;
        const double latitude =
            (2 * std::atan(std::exp(scaled / kMercatorSphereRadius)) - std::numbers::pi / 2) * 180 / std::numbers::pi;
        text = "Lat=";
        AppendFixed(text, latitude);
        text += ",Lon=";
        AppendFixed(text, longitude);
    }
    text += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
    return text;
}

std::string ProductCaption(const std::string& filePath) { return "Color Image : (" + filePath + ")"; }

}  // namespace kovis
