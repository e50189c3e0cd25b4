// The imager product: reflectance of L1B radiance, the 16-bit L1B+ bands, the status texts under
// the mouse, and the refusals of granules that do not hold what their level needs.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "core/product/ImagerProduct.h"
#include "core/product/Reflectance.h"
#include "core/strings/Messages.h"
#include "fixtures/ProductFiles.h"
#include "fixtures/TempDir.h"

namespace kovis {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The display value of one L1B pixel, step by step as the product's description gives it (the
// display value truncated as a real number, then held to 0..255), and an infinite radiance shown
// as 0 like any other radiance that is no number.
float ReferenceDisplayValue(float v, float theta, double irradiance) {
    // Has to come first: positive infinity would otherwise be held at 255 below instead of showing
    // 0.
    if (std::isinf(v)) return 0.0f;
    double L = v * 1.0 + 0.0;
    // The zenith angle is in degrees and is turned into radians for the cosine. Everything is
    // computed in double, so even the largest float radiance does not overflow.
    double rho = kPi * L / irradiance / std::cos(theta * kPi / 180);
    double m = std::trunc(rho * 255 + 0.5);
    // Both comparisons are false for NaN, so a NaN from the radiance or the angle passes through
    // them unchanged.
    if (m >= 255) m = 255;
    if (m <= 0) m = 0;
    return static_cast<float>(m);  // NaN stays NaN: the conversion shows it as 0
}

// The L1B picture as described: the zenith grid and each band read whole, the display values
// stored as reals and converted with "no stretch" into channels 0, 1, 2 from bands 1, 3, 2.
std::string ReferenceL1BPicture(const std::string& path) {
    hdf::HdfFile file = hdf::HdfFile::Open(path);
    // Returns all values of a dataset and fills info with its shape as a side effect. The buffer
    // holds one float per element, whatever the extent, and the slab covers the whole extent from
    // the origin.
    auto readWhole = [&](const char* dataset, hdf::DatasetInfo& info) {
        info = file.Inspect(dataset);
        std::vector<float> values(info.elementCount());
        hdf::Hyperslab slab{{0, 0}, info.extent, {1, 1}};
        file.ReadRegion(dataset, slab, values.data(), values.size() * sizeof(float));
        return values;
    };
    hdf::DatasetInfo info;
    const std::vector<float> theta = readWhole("Data/geolocation/solarZenith", info);
    BandImage picture;
    // The extent gives rows first, the picture takes its width first. The size comes from the
    // zenith grid, as info still describes that dataset here.
    picture.Create(static_cast<int>(info.extent[1]), static_cast<int>(info.extent[0]));
    // In channel order blue, green, red, which puts band 3 before band 2. The irradiances are
    // written out instead of using the named constants, so a wrong constant would show up as a
    // difference between the pictures.
    const struct {
        const char* path;
        double irradiance;
    } bands[] = {{"/Data/radiance/band1Radiance", 1093.76},
                 {"/Data/radiance/band3Radiance", 952.575},
                 {"/Data/radiance/band2Radiance", 1497.66}};
    for (int c = 0; c < 3; ++c) {
        std::vector<float> values = readWhole(bands[c].path, info);
        // One index serves both arrays, so each band must have the shape of the zenith grid.
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = ReferenceDisplayValue(values[i], theta[i], bands[c].irradiance);
        picture.SetBandFloat32(c, values.data(), 2, 0, 1, static_cast<int>(info.extent[1]),
                               static_cast<int>(info.extent[0]));
    }
    return picture.BmpBytes();
}

TEST(Reflectance, WorkedCasesAtZenithZeroAndSixty) {
    // At zenith 0 a pixel shows trunc(255 pi L / E + 0.5); at 60 degrees the reflectance doubles.
    const struct {
        float radiance;
        double irradiance;
        int atZero, atSixty;
    } cases[] = {
        {100.0f, kIrradianceBand1, 73, 146},   // 0.2872: 73.74 -> 73; 0.5744: 146.98 -> 146
        {50.0f, kIrradianceBand2, 27, 53},     // 0.1049: 27.24; 0.2098: 53.99
        {150.0f, kIrradianceBand3, 126, 252},  // 0.4947: 126.65; 0.9894: 252.80
        {200.0f, kIrradianceBand3, 168, 255},  // 0.6596: 168.70; 1.3192 held at 255
        {0.0f, kIrradianceBand1, 0, 0},
        {-20.0f, kIrradianceBand1, 0, 0},      // negative reflectance held at 0
        {0.5f, kIrradianceBand2, 0, 1},        // 0.00105: 0.77 -> 0; 0.0021: 1.03 -> 1
    };
    // The cosine of 60 degrees is 0.5, and dividing by it doubles the reflectance. Band 1 at
    // radiance 100: pi * 100 / 1093.76 = 0.2872, times 255 plus 0.5 is 73.74, shown as 73.
    for (const auto& c : cases) {
        EXPECT_EQ(ReflectanceDisplayValue(c.radiance, 0.0f, c.irradiance), c.atZero) << c.radiance;
        EXPECT_EQ(ReflectanceDisplayValue(c.radiance, 60.0f, c.irradiance), c.atSixty) << c.radiance;
        // Ties the step-by-step reference to the values worked out by hand, since the picture
        // tests below rely on that reference.
        EXPECT_EQ(ReflectanceDisplayValue(c.radiance, 0.0f, c.irradiance),
                  ReferenceDisplayValue(c.radiance, 0.0f, c.irradiance));
    }
}

TEST(Reflectance, ValuesThatAreNoNumberShowZeroAndNothingIsUndefined) {
    // In double the cosine of 90 degrees is a tiny positive number rather than 0: any light
    // divided by it becomes huge and is held at 255, while no light stays 0. At 95 degrees the
    // cosine is about -0.087, so the reflectance is negative and held at 0. The largest radiances
    // give values far outside the range of an int, so the hold to 0..255 must come before any
    // conversion to an integer.
    const struct {
        const char* name;
        float radiance, zenith;
        int expected;
    } cases[] = {
        {"NaN radiance", kNaN, 30.0f, 0},
        {"infinite radiance", kInf, 30.0f, 0},
        {"negative infinite radiance", -kInf, 30.0f, 0},
        {"NaN zenith", 50.0f, kNaN, 0},
        {"infinite zenith", 50.0f, kInf, 0},
        {"zenith 90: cosine 6e-17, held at 255", 50.0f, 90.0f, 255},
        {"zenith 90 with no light", 0.0f, 90.0f, 0},
        {"zenith past 90: negative cosine", 50.0f, 95.0f, 0},
        {"largest radiance", 3.4e38f, 10.0f, 255},
        {"largest negative radiance", -3.4e38f, 10.0f, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReflectanceDisplayValue(c.radiance, c.zenith, kIrradianceBand1), c.expected) << c.name;
}

// Compares the fast cosines with ZenithCosine, the exact one-value function, and the default
// vector width with the one chosen by 0.
TEST(Reflectance, SeriesCosinesStayWithinTheirBound) {
    std::vector<float> zenith;
    // About 114000 angles. Adding a float step gathers rounding error and need not land on 80, so
    // the end of the range is added separately.
    for (float theta = 0.0f; theta <= 80.0f; theta += 0.0007f) zenith.push_back(theta);
    zenith.push_back(80.0f);
    zenith.push_back(std::nextafter(80.0f, 90.0f));  // beyond the series: the library's value
    // Angles outside 0..80, on either side, and values that are no number, none of which the
    // series covers.
    for (float theta : {90.0f, 95.0f, -3.0f, kNaN, kInf}) zenith.push_back(theta);
    std::vector<double> cosine(zenith.size()), plain(zenith.size());
    ZenithCosines(zenith.data(), static_cast<int>(zenith.size()), cosine.data());
    ZenithCosines(zenith.data(), static_cast<int>(zenith.size()), plain.data(), 0);
    for (std::size_t i = 0; i < zenith.size(); ++i) {
        // NaN is unequal to itself, so it is left out of this comparison and checked below against
        // the exact value.
        if (!std::isnan(cosine[i])) ASSERT_EQ(cosine[i], plain[i]) << "vector widths differ at " << zenith[i];
        const double exact = ZenithCosine(zenith[i]);
        if (std::isnan(exact)) {
            ASSERT_TRUE(std::isnan(cosine[i])) << zenith[i];
        } else if (zenith[i] > 80.0f || zenith[i] < 0.0f) {
            // Outside the series the result must equal the exact one bit for bit; the error bound
            // applies only from 0 to 80.
            ASSERT_EQ(cosine[i], exact) << zenith[i];
        } else {
            ASSERT_LE(std::fabs(cosine[i] - exact), kZenithCosineError) << zenith[i];
        }
    }
}

// The pixels have the bytes of the one-pixel definition at every vector width and length of row
// (the tail of a row, the first and last pixel), however their cosines err within the declared
// bound: pixels near a rounding boundary are computed again exactly. A coarse bound (1e-4) puts
// many pixels near a boundary, so that path is taken thousands of times.
TEST(Reflectance, PixelsHaveTheBytesOfTheDefinition) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> radiance(-50.0f, 700.0f), zenith(-10.0f, 100.0f);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const float specials[] = {kNaN, kInf, -kInf, 0.0f, -0.0f, 90.0f, 3.4e38f};
    const double irradiance[3] = {kIrradianceBand1, kIrradianceBand3, kIrradianceBand2};
    for (double error : {kZenithCosineError, 1e-9, 1e-4}) {
        for (int count : {1, 2, 3, 4, 5, 7, 8, 9, 17, 100000}) {
            const std::size_t n = static_cast<std::size_t>(count);
            std::vector<float> z(n), l[3] = {std::vector<float>(n), std::vector<float>(n), std::vector<float>(n)};
            for (std::size_t i = 0; i < n; ++i) {
                z[i] = i % 11 == 3 ? specials[(i + 3) % 7] : zenith(random);
                for (int b = 0; b < 3; ++b) l[b][i] = (i + b) % 13 == 5 ? specials[(i + b) % 7] : radiance(random);
            }
            std::vector<double> cosine(n);
            ZenithCosines(z.data(), count, cosine.data());
            if (error > kZenithCosineError)
                for (double& c : cosine) c += unit(random) * (error - kZenithCosineError);
            const float* const bands[3] = {l[0].data(), l[1].data(), l[2].data()};
            for (int vectorBytes : {64, 32, 16, 0}) {
                std::vector<std::uint8_t> out(3 * n + 1, 0xAB);
                ReflectancePixels(z.data(), cosine.data(), error, bands, irradiance, count, out.data(), vectorBytes);
                for (std::size_t i = 0; i < n; ++i)
                    for (int b = 0; b < 3; ++b)
                        ASSERT_EQ(out[3 * i + b], ReflectanceDisplayValue(l[b][i], z[i], irradiance[b]))
                            << "radiance " << l[b][i] << " zenith " << z[i] << " error " << error << " width "
                            << vectorBytes << " pixel " << i << " of " << count;
                ASSERT_EQ(out[3 * n], 0xAB) << "written past the row, width " << vectorBytes;
            }
        }
    }
}

// Each test writes its granule to the one path and reads it back through Read, which leaves the
// results in m_product and m_picture. A later Read uses the same two objects again, so they
// describe the latest read only.
class ImagerProductTest : public ::testing::Test {
protected:
    std::string Path() const { return m_dir.file("granule.h5"); }
    // The first option is the number of rows read per block, which the tests pass as {rows}; 0
    // leaves the choice to the reader.
    ProductReading Read(const ProductReadOptions& options = {}) {
        return ReadImagerProductFile(Path(), m_product, m_picture, options);
    }
    fixtures::TempDir m_dir;
    ImagerProduct m_product;
    BandImage m_picture;
};

TEST_F(ImagerProductTest, L1BPictureMatchesTheDescriptionForEveryBlockSize) {
    // Wide enough for whole vector steps and a row end that is not one.
    constexpr int kWidth = 37;
    fixtures::L1BGranule granule = fixtures::MakeL1BGranule(kWidth, 11);
    // Values that are no number, and zenith angles at and past the horizon, on the way.
    granule.radiance[0][3] = kNaN;
    granule.radiance[1][kWidth + 7] = kInf;
    granule.radiance[2][40] = -kInf;
    granule.zenith[50] = kNaN;
    granule.zenith[60] = 90.0f;
    granule.zenith[61] = 120.0f;
    granule.radiance[2][100] = 3000.0f;
    fixtures::WriteGranule(Path(), granule);
    const std::string expected = ReferenceL1BPicture(Path());
    for (int rows : {0, 1, 2, 3, 11, 50}) {
        ASSERT_EQ(Read({rows}).status, ProductStatus::Read) << rows;
        EXPECT_EQ(m_product.kind, kProductL1B);
        EXPECT_EQ(m_picture.BmpBytes(), expected) << "block of " << rows << " rows";
    }
    // Band 1 in blue, band 3 in green, band 2 in red; the NaN of band 1 at (3, 0) shows 0.
    const std::uint8_t* pixel = m_picture.plane().line(0) + 3 * 3;
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], ReflectanceDisplayValue(granule.radiance[2][3], granule.zenith[3], kIrradianceBand3));
    EXPECT_EQ(pixel[2], ReflectanceDisplayValue(granule.radiance[1][3], granule.zenith[3], kIrradianceBand2));
    EXPECT_EQ(m_picture.plane().line(1)[3 * 7 + 2], 0);  // band 2's infinity at (7, 1)
}

// A reader that only wants the picture leaves the grids unread: the same picture, no positions;
// a granule whose grids do not fit is refused all the same.
TEST_F(ImagerProductTest, L1BPictureWithoutTheGrids) {
    fixtures::L1BGranule granule = fixtures::MakeL1BGranule(9, 6);
    fixtures::WriteGranule(Path(), granule);
    ASSERT_EQ(Read().status, ProductStatus::Read);
    const std::string whole = m_picture.BmpBytes();
    EXPECT_EQ(ProductPositionText(m_product, 3, 2).substr(0, 4), "Lat=");
    ProductReadOptions pictureOnly;
    pictureOnly.readGrids = false;
    ASSERT_EQ(Read(pictureOnly).status, ProductStatus::Read);
    EXPECT_EQ(m_picture.BmpBytes(), whole);
    EXPECT_EQ(ProductPositionText(m_product, 3, 2), "Lat= - ,Lon= -  (3,2)");
    granule.gridColumns = 5;  // fewer values than the picture has pixels
    fixtures::WriteGranule(Path(), granule);
    EXPECT_EQ(Read(pictureOnly).status, ProductStatus::Refused);
}

// Handed over block by block as it is made (kovis product to a BMP), the picture is the one made
// whole, for both levels and any block height; the picture itself is left alone.
TEST_F(ImagerProductTest, PicturesHandedOverInBlocks) {
    for (int level = 0; level < 2; ++level) {
        if (level == 0) fixtures::WriteGranule(Path(), fixtures::MakeL1BGranule(13, 11));
        else fixtures::WriteGranule(Path(), fixtures::MakeL1BPlusGranule(10, 7));
        ASSERT_EQ(Read().status, ProductStatus::Read);
        const std::string whole = m_picture.BmpBytes();
        const auto [width, height] = m_picture.GetSize();
        for (int rows : {0, 1, 2, 3, 50}) {
            BandImage assembled;
            ASSERT_TRUE(assembled.Create(width, height));
            int next = 0;
            ProductReadOptions options{rows};
            options.finishedLines = [&](ConstPixelPlane lines, int first) {
                EXPECT_EQ(first, next);
                for (int r = 0; r < lines.height; ++r)
                    std::copy_n(lines.line(r), 3 * static_cast<std::size_t>(width), assembled.plane().line(first + r));
                next = first + lines.height;
            };
            BandImage untouched;
            ASSERT_TRUE(untouched.Create(2, 2));
            ImagerProduct product;
            ASSERT_EQ(ReadImagerProductFile(Path(), product, untouched, options).status, ProductStatus::Read);
            EXPECT_EQ(next, height) << "level " << level << ", blocks of " << rows;
            EXPECT_EQ(assembled.BmpBytes(), whole) << "level " << level << ", blocks of " << rows;
            EXPECT_EQ(untouched.width(), 2);
        }
    }
}

// Chunked bands: the default blocks follow the chunk rows; every block size draws the same.
TEST_F(ImagerProductTest, L1BPictureOfChunkedBands) {
    fixtures::L1BGranule granule = fixtures::MakeL1BGranule(41, 23);
    granule.chunkRows = 4;
    fixtures::WriteGranule(Path(), granule);
    const std::string expected = ReferenceL1BPicture(Path());
    for (int rows : {0, 3, 5}) {
        ASSERT_EQ(Read({rows}).status, ProductStatus::Read) << rows;
        EXPECT_EQ(m_picture.BmpBytes(), expected) << "block of " << rows << " rows";
    }
}

TEST_F(ImagerProductTest, L1BPlusDividesBy255IntoBlueGreenRed) {
    fixtures::L1BPlusGranule granule = fixtures::MakeL1BPlusGranule(4, 3);
    // Pixel (0..3, 0) of band 1: 127, 128, 510, 65535 -> 0, 1, 2, 255.
    granule.image[0] = {127, 128, 510, 65535, 0, 0, 0, 0, 0, 0, 0, 0};
    // The division rounds to the nearest whole number: 127 / 255 = 0.498 gives 0 and 128 / 255 =
    // 0.502 gives 1. The largest value, 65535, gives 257 and is held at 255. The green value 255 *
    // 9 = 2295 divides to exactly 9.
    granule.image[1].assign(12, 65535);  // red
    granule.image[2].assign(12, 255 * 9);  // green
    fixtures::WriteGranule(Path(), granule);
    // Blocks of 2 rows leave a single row for the last block of this 3-row picture.
    for (int rows : {0, 1, 2}) {
        ASSERT_EQ(Read({rows}).status, ProductStatus::Read);
        EXPECT_EQ(m_product.kind, kProductL1BPlus);
        const std::uint8_t* top = m_picture.plane().line(0);
        const int blue[] = {0, 1, 2, 255};
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(top[3 * x], blue[x]) << x;
            EXPECT_EQ(top[3 * x + 1], 9);
            EXPECT_EQ(top[3 * x + 2], 255);
        }
        // The first blue byte of the last row, where band 1 holds 0; it comes from the last block.
        EXPECT_EQ(m_picture.plane().line(2)[0], 0);
    }
}

TEST_F(ImagerProductTest, L1BStatusTextsInsideAndOutside) {
    fixtures::L1BGranule granule = fixtures::MakeL1BGranule(7, 5);
    // Column plus row times the width of 7: this is pixel (3, 2), and the second pair below is (6,
    // 4), the last pixel of the picture.
    granule.latitude[3 + 2 * 7] = 35.5f;
    granule.longitude[3 + 2 * 7] = 139.25f;
    granule.latitude[6 + 4 * 7] = -12.125f;
    granule.longitude[6 + 4 * 7] = -179.5f;
    fixtures::WriteGranule(Path(), granule);
    ASSERT_EQ(Read().status, ProductStatus::Read);
    EXPECT_EQ(ProductPositionText(m_product, 3, 2), "Lat=35.500000,Lon=139.250000 (3,2)");
    EXPECT_EQ(ProductPositionText(m_product, 6, 4), "Lat=-12.125000,Lon=-179.500000 (6,4)");
    // Outside the picture the coordinates are still shown but latitude and longitude become
    // dashes. Column 7 and row 5 are the first ones outside, as the indices start at 0. A product
    // into which nothing was read counts every position as outside.
    EXPECT_EQ(ProductPositionText(m_product, -1, 5), "Lat= - ,Lon= -  (-1,5)");
    EXPECT_EQ(ProductPositionText(m_product, 7, 0), "Lat= - ,Lon= -  (7,0)");
    EXPECT_EQ(ProductPositionText(m_product, 0, 5), "Lat= - ,Lon= -  (0,5)");
    EXPECT_EQ(ProductPositionText(ImagerProduct{}, 0, 0), "Lat= - ,Lon= -  (0,0)");
}

TEST_F(ImagerProductTest, L1BGridsLargerThanThePictureAreIndexedByThePictureWidth) {
    fixtures::L1BGranule granule = fixtures::MakeL1BGranule(4, 3);
    // The grid holds 4 x 5 = 20 values for a picture 4 wide and 3 high. Index 1 + 2 * 4 = 9
    // belongs to picture pixel (1, 2); walked by the grid's own width of 5 it would be column 4 of
    // row 1. The test fixes the first way of counting.
    granule.gridRows = 4;
    granule.gridColumns = 5;
    granule.latitude.assign(20, 0.0f);
    granule.latitude[1 + 2 * 4] = 10.0f;  // picture (1, 2) in a grid walked 4 to a row
    fixtures::WriteGranule(Path(), granule);
    ASSERT_EQ(Read().status, ProductStatus::Read);
    EXPECT_EQ(ProductPositionText(m_product, 1, 2).substr(0, 13), "Lat=10.000000");
}

TEST_F(ImagerProductTest, L1BPlusStatusTextFollowsTheMercatorFrame) {
    fixtures::L1BPlusGranule granule = fixtures::MakeL1BPlusGranule(8, 4);
    granule.upperLeftLongitude = 139.0;
    granule.lowerRightLongitude = 141.0;
    granule.lowerRightLatitude = 35.0;
    granule.mapScaleY = 0.001;  // one row per kilometre of northing
    fixtures::WriteGranule(Path(), granule);
    ASSERT_EQ(Read().status, ProductStatus::Read);
    // Longitude runs linearly from the upper-left corner across the width.
    auto longitudeText = [&](int x, int y) {
        const std::string text = ProductPositionText(m_product, x, y);
        return text.substr(text.find(",Lon="));
    };
    EXPECT_EQ(longitudeText(0, 1), ",Lon=139.000000 (0,1)");
    EXPECT_EQ(longitudeText(4, 1), ",Lon=140.000000 (4,1)");
    // The northing of 35 degrees at 1 row per km, truncated to whole rows: the bottom edge lies
    // up to one row below 35 degrees. Each row upwards adds one kilometre, about 0.00736 degrees
    // of latitude at 35 degrees.
    const double northing = std::log(std::tan(kPi / 4 + 35.0 * kPi / 360)) * 0.001f * 6367444.5;
    // Here the northing is about 4156.9 rows and is kept as 4156, so 35 degrees lies 0.9 of a row
    // above the stored edge.
    EXPECT_EQ(m_product.m_lowerRightNorthing, static_cast<std::int32_t>(northing));
    // Skips the four characters of "Lat="; the conversion stops at the comma by itself.
    auto latitude = [&](int y) { return std::stod(ProductPositionText(m_product, 2, y).substr(4)); };
    // Row 3 is the lowest of the 4 rows. The truncation may shift it, but by no more than one
    // row's share of latitude.
    EXPECT_GE(latitude(3), 35.0);
    EXPECT_LE(latitude(3), 35.0 + 0.00736);
    // A tolerance is needed because equal steps of northing are not equal steps of latitude, and
    // the text has only six decimals.
    EXPECT_NEAR(latitude(0) - latitude(3), 3 * 0.00736, 0.0002);
    EXPECT_EQ(ProductPositionText(m_product, 8, 1), "Lat= - ,Lon= -  (8,1)");
    EXPECT_EQ(ProductPositionText(m_product, 2, -1), "Lat= - ,Lon= -  (2,-1)");
}

TEST_F(ImagerProductTest, ProductNameOnEitherPathAndInEveryStringForm) {
    using Storage = fixtures::ProductName::Storage;
    // Three ways of storing the string times two spellings of the path make six granules, each of
    // which has to be read.
    for (Storage storage : {Storage::FixedNullTerm, Storage::FixedNullPad, Storage::Variable}) {
        for (const char* path : {"/Global/metadata/ProductName", "/Global/metadata/productName"}) {
            fixtures::L1BGranule granule = fixtures::MakeL1BGranule();
            granule.name = {"KWQ L1B data", path, storage};
            fixtures::WriteGranule(Path(), granule);
            EXPECT_EQ(Read().status, ProductStatus::Read) << path << " " << static_cast<int>(storage);
        }
    }
}

// A granule that does not hold what its level needs opens nothing; the message says which kind.
struct Refusal {
    const char* name;
    // A row sets just one of the two functions; the other stays empty, and the loop tells from
    // that which kind of granule to build. The break is applied to an otherwise good granule
    // before it is written.
    std::function<void(fixtures::L1BGranule&)> breakL1B;
    std::function<void(fixtures::L1BPlusGranule&)> breakL1BPlus;
    // The usual outcome, so that most rows can leave out both status and message.
    ProductStatus status = ProductStatus::Refused;
    int message = msg::kHdfError;
};

TEST_F(ImagerProductTest, RefusesGranulesThatDoNotHoldTheirLevel) {
    using Storage = fixtures::ProductName::Storage;
    // Only a missing name has a status of its own, and it carries no message. A name that is
    // present must match exactly, including blanks and case. By the northing formula above,
    // latitude -90 gives the logarithm of 0 and latitude 100 that of a negative number. A scale of
    // 1e300 exceeds the float maximum of about 3.4e38, and one of 1e6 carries the northing past
    // 2147483647.
    const Refusal refusals[] = {
        {"no product name", [](auto& g) { g.name.path.clear(); }, {}, ProductStatus::NoProductName, 0},
        {"name with a trailing blank", [](auto& g) { g.name.text = "KWQ L1B data "; }, {}},
        {"name in other case", [](auto& g) { g.name.text = "KWQ l1b data"; }, {}},
        {"name that is a number", [](auto& g) { g.name.storage = Storage::Integer; }, {}},
        {"a band of 8-byte reals", [](auto& g) { g.band2AsDouble = true; }, {}},
        {"a band of another size", [](auto& g) { g.band3Columns = g.width + 1; }, {}},
        {"a zenith grid of fewer rows", [](auto& g) { g.zenithRows = g.height - 1; }, {}},
        {"geolocation grids smaller than the picture", [](auto& g) { g.gridRows = g.height - 1; }, {}},
        {"L1B+ band of signed values", {}, [](auto& g) { g.band1AsInt16 = true; }},
        {"map scale Y of 0", {}, [](auto& g) { g.mapScaleY = 0.0; }},
        {"map scale X that is no number", {}, [](auto& g) { g.mapScaleX = std::nan(""); }},
        {"map scale beyond the float range", {}, [](auto& g) { g.mapScaleY = 1e300; }},
        {"lower-right latitude -90: northing infinite", {}, [](auto& g) { g.lowerRightLatitude = -90.0; }},
        {"lower-right latitude 100: northing no number", {}, [](auto& g) { g.lowerRightLatitude = 100.0; }},
        {"northing beyond 32 bits", {}, [](auto& g) { g.mapScaleY = 1e6; }},
        {"a missing corner", {}, [](auto& g) { g.lowerRightLongitude.reset(); }},
        {"a corner that is text", {}, [](auto& g) { g.upperLeftLatitudeAsText = true; }},
        {"L1B+ name with a trailing blank", {}, [](auto& g) { g.name.text = "KWQ L1B+ data "; }},
    };
    for (const Refusal& refusal : refusals) {
        if (refusal.breakL1B) {
            fixtures::L1BGranule granule = fixtures::MakeL1BGranule();
            refusal.breakL1B(granule);
            fixtures::WriteGranule(Path(), granule);
        } else {
            fixtures::L1BPlusGranule granule = fixtures::MakeL1BPlusGranule();
            refusal.breakL1BPlus(granule);
            fixtures::WriteGranule(Path(), granule);
        }
        const ProductReading reading = Read();
        EXPECT_EQ(reading.status, refusal.status) << refusal.name;
        EXPECT_EQ(reading.message.number, refusal.message) << refusal.name;
        // Whichever check refused, the product must not claim a level, as callers could otherwise
        // take its fields for those of an open granule.
        EXPECT_EQ(m_product.kind, kProductNone) << refusal.name;
    }
}

TEST_F(ImagerProductTest, FileThatIsNotHdf5IsRefused) {
    fixtures::WriteFileBytes(Path(), "not an HDF5 file");
    EXPECT_EQ(Read().message.number, msg::kHdfError);
    // Calls the reader directly, because Read can only use the fixture's own path. A missing file
    // gives the same message number as one that is not HDF5.
    EXPECT_EQ(ReadImagerProductFile(m_dir.file("missing.h5"), m_product, m_picture).message.number, msg::kHdfError);
}

TEST(ImagerProductCaption, NamesTheFile) {
    // Here the caption keeps the whole path as given, directory included.
    EXPECT_EQ(ProductCaption("/data/granule.h5"), "Color Image : (/data/granule.h5)");
}

}  // namespace
}  // namespace kovis
