// The band conversions against a reference written literally from their definition.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <type_traits>
#include <vector>

#include "core/image/BandConversion.h"
#include "core/image/BandImage.h"

namespace kovis {
namespace {

// ---- Reference: one plain pass, no tables, no threads, no vector code. ----

// Real data whose range a float cannot hold (denormals, both ends of the float range): the same
// samples in double precision.
template <typename T>
StretchBounds ReferenceWideBounds(const T* data, int W, int H, int mode, int excludeSpecial) {
    // The statistics use a grid of samples, not every value. The step is a whole-number division,
    // so the grid can exceed 100 columns: a width of 203 gives step 2 and 102 columns, and a width
    // of 131 gives step 1 and all 131.
    int nx = W < 100 ? W : 100, ny = H < 100 ? H : 100;
    int sx = W / nx, sy = H / ny;
    double min = 1.7976931348623157e308, max = -1.7976931348623157e308, mean = 0, m2 = 0, n = 0;
    const float eps = 1.1920928955078125e-07f;
    for (int y = 0; y < H; y += sy)
        for (int x = 0; x < W; x += sx) {
            double raw = (double)data[(std::size_t)y * W + x];
            // Written as a negated comparison so that NaN fails it too. Infinities and doubles
            // beyond the largest float are dropped here, which keeps the cast below in range.
            if (!(std::fabs(raw) <= 3.4028234663852886e38)) continue;
            float f = (float)raw;
            // Near -9999 and -32700 neighbouring floats lie much further apart than eps, so only
            // the exact value matches. Around zero the test covers a small band, and denormal
            // values count as zero when exclusion is on.
            if (excludeSpecial && (std::fabs(f) <= eps || std::fabs(f + 9999) <= eps || std::fabs(f + 32700) <= eps))
                continue;
            double v = f;
            if (v < min) min = v;
            if (v > max) max = v;
            n = n + 1;
            // Running mean and sum of squared deviations; d must be taken before the mean moves.
            // For 10 then 20: d is 10, the mean becomes 15 and m2 becomes 1 x 100 / 2 = 50, the
            // same as 25 + 25 about the final mean.
            double d = v - mean;
            mean = mean + d / n;
            m2 = m2 + (n - 1) * d * d / n;
        }
    if (n == 0) return {0.0, 1.0};
    // Only an exactly flat plane is widened. A threshold as in ReferenceBounds would swallow the
    // tiny ranges that this pass exists to keep.
    if (max == min) max = min + 2.3841858e-07;
    double sigma = n > 1 ? std::sqrt(m2 / (n - 1)) : 0.0;
    double lo = mode == 0 ? min : mean - 3 * sigma;
    double hi = mode == 0 ? max : mean + 3 * sigma;
    // With a sigma of 0 both limits equal the mean. The negated test catches that case and also
    // limits that are not numbers.
    if (!(hi > lo)) hi = lo + 2.3841858e-07;
    return {lo, 255.0 / (hi - lo)};
}

// Turns a plane into the lower bound and gain that ReferenceConvert applies. Modes 2 and 4 are
// fixed and never look at the data; mode 0 takes minimum and maximum, and mode 1 the mean plus and
// minus three sigma. Real data that break the float arithmetic are handed to ReferenceWideBounds.
template <typename T>
StretchBounds ReferenceBounds(const T* data, int W, int H, int mode, int excludeSpecial) {
    if (mode == 2) return {0.0, 1.0};
    if (mode == 4) return {0.0, 0.00392156862745098};
    int nx = W < 100 ? W : 100, ny = H < 100 ? H : 100;
    int sx = W / nx, sy = H / ny;
    // These figures are float on purpose of the comparison: results are checked byte for byte, so
    // a wider type or another order of operations would round differently and could change a
    // pixel.
    float min = 3.4028235e38f, max = -3.4028235e38f, mean = 0, m2 = 0;
    int n = 0;
    const float eps = 1.1920928955078125e-07f;
    for (int y = 0; y < H; y += sy)
        for (int x = 0; x < W; x += sx) {
            float v = (float)data[(std::size_t)y * W + x];
            // Only NaN is skipped here. An infinity enters the figures and makes them non-finite,
            // which sends the plane to the double pass below.
            if (v != v) continue;
            if (excludeSpecial && (std::fabs(v) <= eps || std::fabs(v + 9999) <= eps || std::fabs(v + 32700) <= eps))
                continue;
            if (!(min < v)) min = v;
            if (max <= v) max = v;
            n = n + 1;
            float d = v - mean;
            mean = mean + d / n;
            m2 = m2 + (n - 1) * d * d / n;
        }
    if (n == 0) return {0.0, 1.0};
    // Two kinds of real data leave here. Values of -3.4e38 and 3.4e38 have a range of 6.8e38,
    // which overflows a float, and denormals have a range above 0 but under the threshold. A flat
    // plane has range 0 and stays.
    if (std::is_floating_point_v<T> && (!std::isfinite(max - min) || !std::isfinite(mean) || !std::isfinite(m2) ||
                                        (max - min > 0 && max - min < 1.1920929e-07f)))
        return ReferenceWideBounds(data, W, H, mode, excludeSpecial);
    if (max - min < 1.1920929e-07f) max = min + 2.3841858e-07f;
    // The variance divides by n - 1, so a single sample needs its own case; its sigma of 0 makes
    // both limits equal.
    float sigma = n > 1 ? std::sqrt(m2 / (n - 1)) : 0.0f;
    float lo = mode == 0 ? min : mean - 3 * sigma;
    float hi = mode == 0 ? max : mean + 3 * sigma;
    double l = lo, h = hi;
    // Integer planes get whole bounds, cut towards zero: a limit of 12.9 becomes 12 and one of
    // -3.7 becomes -3. If both become equal the gain is infinite, which the conversion has to cope
    // with.
    if (std::is_integral_v<T>) {
        l = std::trunc(l);
        h = std::trunc(h);
    }
    return {l, 255.0 / (h - l)};
}

// Converts every pixel from its own formula, with no state carried between pixels. W and H
// describe the source plane and fall back to the picture size when below 1. Data must reach step x
// (height - 1) lines down and step x (width - 1) columns across.
template <typename T>
void ReferenceConvert(BandImage& image, int channel, const T* data, int mode, int excludeSpecial, int step, int W,
                      int H) {
    if (W < 1) W = image.width();
    if (H < 1) H = image.height();
    StretchBounds b = ReferenceBounds(data, W, H, mode, excludeSpecial);
    for (int r = 0; r < image.height(); ++r)
        for (int c = 0; c < image.width(); ++c) {
            double v = (double)data[(std::size_t)step * r * W + (std::size_t)step * c];
            // Adding 0.5 before the cast rounds halves up: 127.5 becomes 128.
            double t = (v - b.lo) * b.gain + 0.5;
            // NaN fails both ordered comparisons, so the t != t test is what sends it to 0.
            // Clamping has to precede the cast, because converting NaN or an out-of-range number
            // to int is undefined.
            if (t > 255) t = 255;
            else if (t < 0 || t != t) t = 0;
            int value = (int)t;
            std::uint8_t* p = image.plane().line(r) + 3 * c;
            if (channel <= 2) p[channel] = (std::uint8_t)value;
            else if (channel == 3) p[0] = p[1] = p[2] = (std::uint8_t)value;
            else {
                // Palette entries hold red first, while the picture stores blue first, so the
                // bytes are swapped end for end.
                const auto& rgb = BandImage::RainbowPalette()[value];
                p[0] = rgb[2];
                p[1] = rgb[1];
                p[2] = rgb[0];
            }
        }
}

// ---- Random planes of every element type, with the fill values mixed in. ----

template <typename T>
std::vector<T> RandomPlane(std::size_t count, std::mt19937& random) {
    std::vector<T> plane(count);
    for (auto& v : plane) {
        // Picks 0, 1 and 2 each turn up about once in 50 values, often enough to put special
        // values into the sampled grid of a larger plane.
        unsigned pick = random() % 50;
        if constexpr (std::is_floating_point_v<T>) {
            // The range passes both 0 and 255, so the unstretched mode has to clamp at either end.
            std::uniform_real_distribution<T> real(-50.0, 350.0);
            v = pick == 0 ? T(0) : pick == 1 ? T(-9999) : pick == 2 ? std::numeric_limits<T>::quiet_NaN() : real(random);
        } else {
            // The standard does not allow uniform_int_distribution on 8-bit types, so numbers are
            // drawn as long long, which also holds the full unsigned 32-bit range.
            std::uniform_int_distribution<long long> whole(std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
            v = static_cast<T>(whole(random));
            if (pick == 0) v = 0;
            // The fill values -9999 and -32700 do not fit into 8 bits or an unsigned type, so
            // those planes get only the zeros.
            if (std::is_signed_v<T> && sizeof(T) >= 2 && pick == 1) v = static_cast<T>(-9999);
            if (std::is_signed_v<T> && sizeof(T) >= 2 && pick == 2) v = static_cast<T>(-32700);
        }
    }
    return plane;
}

template <typename T>
class BandConversionTyped : public ::testing::Test {};
using ElementTypes = ::testing::Types<std::uint8_t, std::int8_t, std::int16_t, std::uint16_t, std::int32_t,
                                      std::uint32_t, float, double>;
// Each test of the suite is instantiated once for every listed type, so a newly supported element
// type is covered by adding it to the list.
TYPED_TEST_SUITE(BandConversionTyped, ElementTypes);

// Every mode, channel, step and exclusion on odd sizes (row padding, grids that do not divide).
TYPED_TEST(BandConversionTyped, MatchesReferenceOnOddSizes) {
    using T = TypeParam;
    std::mt19937 random(7);
    // A width of 131 has 393 bytes of pixels and 3 of padding per row. Both sides of 203 x 211
    // exceed 199, so the sampling step becomes 2 there and 1 in the other sizes.
    const std::pair<int, int> sizes[] = {{1, 1}, {2, 2}, {3, 7}, {5, 1}, {1, 5}, {131, 3}, {203, 211}};
    for (auto [W, H] : sizes)
        for (int mode : {0, 1, 2, 4})
            for (int step : {1, 2, 3}) {
                // A step larger than a side would leave a picture without rows or columns, for
                // example 1 x 5 at step 2.
                if (W / step < 1 || H / step < 1) continue;
                std::vector<T> data = RandomPlane<T>(static_cast<std::size_t>(W) * H, random);
                for (int channel = 0; channel <= 4; ++channel) {
                    // Alternating with the channel gives every mode runs with and without
                    // exclusion, without doubling the loop.
                    int exclude = (channel + mode) % 2;
                    BandImage fast, reference;
                    ASSERT_TRUE(fast.Create(W / step, H / step));
                    ASSERT_TRUE(reference.Create(W / step, H / step));
                    ASSERT_TRUE(fast.SetBand(ElementTypeOf<T>(), channel, data.data(), mode, exclude, step, W, H));
                    ReferenceConvert(reference, channel, data.data(), mode, exclude, step, W, H);
                    ASSERT_EQ(fast.BmpBytes(), reference.BmpBytes())
                        << W << "x" << H << " mode " << mode << " step " << step << " channel " << channel;
                }
            }
}

// Large planes take the threaded path and, for 16-bit data, the value table.
TYPED_TEST(BandConversionTyped, MatchesReferenceOnLargePlanes) {
    using T = TypeParam;
    std::mt19937 random(11);
    // These are 1,060,899 values, far more than the 65,536 a 16-bit type can take. The statistics
    // sample every tenth column and line.
    const int W = 1031, H = 1029;
    std::vector<T> data = RandomPlane<T>(static_cast<std::size_t>(W) * H, random);
    for (int mode : {0, 1}) {
        BandImage fast, reference;
        ASSERT_TRUE(fast.Create(W, H));
        ASSERT_TRUE(reference.Create(W, H));
        ASSERT_TRUE(fast.SetBand(ElementTypeOf<T>(), 3, data.data(), mode, 1, 1, W, H));
        ReferenceConvert(reference, 3, data.data(), mode, 1, 1, W, H);
        ASSERT_EQ(fast.BmpBytes(), reference.BmpBytes()) << "mode " << mode;
    }
}

}  // namespace
}  // namespace kovis

namespace kovis {
namespace {

// Converts the whole plane to grey and returns one byte of the pixel at index, counted row by row.
// All three bytes are equal in grey, so reading the first is enough. The checks are EXPECT because
// ASSERT cannot be used in a function that returns a value.
template <typename T>
std::uint8_t GreyAfter(const std::vector<T>& data, int W, int H, int mode, int exclude, int index) {
    BandImage image;
    EXPECT_TRUE(image.Create(W, H));
    EXPECT_TRUE(image.SetBand(ElementTypeOf<T>(), kChannelGrey, data.data(), mode, exclude, 1, W, H));
    return image.plane().line(index / W)[3 * (index % W)];
}

TEST(BandConversionCases, MinMaxOfZeroToThousandHasGain0255) {
    // At 100 x 100 the sampling step is 1, so both 0 and 1000 are sure to be among the samples and
    // the gain is exactly 255 / 1000.
    std::vector<std::int16_t> data(100 * 100);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::int16_t>(i % 1001);
    StretchBounds b = ChooseStretch(data.data(), 100, 100, kStretchMinMax, false);
    EXPECT_EQ(b.lo, 0.0);
    EXPECT_EQ(b.gain, 0.255);
    EXPECT_EQ(GreyAfter(data, 100, 100, 0, 0, 1000), 255);
    EXPECT_EQ(GreyAfter(data, 100, 100, 0, 0, 500), 128);  // 127.5 + 0.5
    EXPECT_EQ(GreyAfter(data, 100, 100, 0, 0, 0), 0);
}

// Real data keep real bounds: 0.2 .. 0.7 is stretched over the whole grey range.
TEST(BandConversionCases, RealDataKeepRealBounds) {
    std::vector<float> data(50 * 40);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = 0.2f + 0.5f * static_cast<float>(i) / (data.size() - 1);
    StretchBounds b = ChooseStretch(data.data(), 50, 40, kStretchMinMax, false);
    // The bound is the float nearest to 0.2 widened to double, which differs from the double 0.2.
    EXPECT_EQ(b.lo, static_cast<double>(0.2f));
    EXPECT_EQ(GreyAfter(data, 50, 40, 0, 0, 0), 0);
    EXPECT_EQ(GreyAfter(data, 50, 40, 0, 0, 1999), 255);
    EXPECT_NEAR(GreyAfter(data, 50, 40, 0, 0, 1000), 128, 1);
    std::vector<double> wide(data.begin(), data.end());
    EXPECT_NEAR(GreyAfter(wide, 50, 40, 1, 0, 1000), 128, 1);  // three sigma, centred
}

// One infinity, NaN or 8-byte real beyond the float range among the samples leaves the statistics
// as they are without it; the pixel itself then clamps (+inf and +1e300 white, -inf and NaN black).
TEST(BandConversionCases, NonFiniteSamplesLeaveStatisticsAlone) {
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> withOdd = {10, inf, 20, -inf, std::nanf(""), 40, 30};
    // Holds the finite values of withOdd in the same order, since the running mean and spread
    // round according to the order of their input.
    std::vector<float> finite = {10, 20, 40, 30};
    std::vector<double> wideOdd = {10, 1e300, 20, -1e300, static_cast<double>(inf), 40, 30};
    for (int mode : {kStretchMinMax, kStretchThreeSigma}) {
        SCOPED_TRACE(mode);
        StretchBounds expected = ChooseStretch(finite.data(), 4, 1, mode, false);
        StretchBounds odd = ChooseStretch(withOdd.data(), 7, 1, mode, false);
        StretchBounds wide = ChooseStretch(wideOdd.data(), 7, 1, mode, false);
        EXPECT_EQ(odd.lo, expected.lo);
        EXPECT_EQ(odd.gain, expected.gain);
        EXPECT_EQ(wide.lo, expected.lo);
        EXPECT_EQ(wide.gain, expected.gain);
    }
    SampleStatistics s = GatherSampleStatistics(withOdd.data(), 7, 1, false);
    EXPECT_EQ(s.n, 4);
    EXPECT_EQ(s.min, 10.0f);
    EXPECT_EQ(s.max, 40.0f);
    EXPECT_EQ(GreyAfter(withOdd, 7, 1, 0, 0, 0), 0);
    EXPECT_EQ(GreyAfter(withOdd, 7, 1, 0, 0, 5), 255);
    EXPECT_EQ(GreyAfter(withOdd, 7, 1, 0, 0, 1), 255);  // +inf
    EXPECT_EQ(GreyAfter(withOdd, 7, 1, 0, 0, 3), 0);    // -inf
    EXPECT_EQ(GreyAfter(withOdd, 7, 1, 0, 0, 4), 0);    // NaN
    EXPECT_EQ(GreyAfter(withOdd, 7, 1, 0, 0, 2), 85);   // (20 - 10) * 255 / 30 + 0.5
    EXPECT_EQ(GreyAfter(wideOdd, 7, 1, 0, 0, 1), 255);
    EXPECT_EQ(GreyAfter(wideOdd, 7, 1, 0, 0, 3), 0);
}

// The fill values neither move the bounds nor the running mean and spread; they still convert.
TEST(BandConversionCases, ExcludedValuesLeaveStatisticsAlone) {
    std::vector<std::int16_t> withFill = {100, 0, 150, -9999, 200, -32700, 120};
    std::vector<std::int16_t> without = {100, 150, 200, 120};
    SampleStatistics a = GatherSampleStatistics(withFill.data(), 7, 1, true);
    SampleStatistics b = GatherSampleStatistics(without.data(), 4, 1, true);
    EXPECT_EQ(a.n, 4);
    EXPECT_EQ(a.min, b.min);
    EXPECT_EQ(a.max, b.max);
    // Exact equality is right here: both lists feed the same four values in the same order, so the
    // rounding is the same too.
    EXPECT_EQ(a.mean, b.mean);
    EXPECT_EQ(a.m2, b.m2);
    EXPECT_EQ(GatherSampleStatistics(withFill.data(), 7, 1, false).min, -32700.0f);
    EXPECT_EQ(GreyAfter(withFill, 7, 1, 0, 1, 1), 0);    // 0 clamps
    EXPECT_EQ(GreyAfter(withFill, 7, 1, 0, 1, 4), 255);  // 200 is the maximum
}

TEST(BandConversionCases, DivideBy255) {
    std::vector<std::uint16_t> data = {65535, 510, 0, 128};
    EXPECT_EQ(GreyAfter(data, 4, 1, 4, 0, 0), 255);  // 257.5 clamps
    // 510 / 255 + 0.5 is 2.5, which is cut to 2.
    EXPECT_EQ(GreyAfter(data, 4, 1, 4, 0, 1), 2);
    EXPECT_EQ(GreyAfter(data, 4, 1, 4, 0, 3), 1);  // 0.502 + 0.5
}

// Unsigned 32-bit values are non-negative numbers, also above 2^31, and bounds beyond 32-bit
// integers do not overflow.
TEST(BandConversionCases, UnsignedThirtyTwoBitAboveTwoToThe31) {
    std::vector<std::uint32_t> data = {3000000000u, 4000000000u, 3500000000u, 2147483648u};
    StretchBounds b = ChooseStretch(data.data(), 4, 1, kStretchMinMax, false);
    EXPECT_EQ(b.lo, 2147483648.0);
    EXPECT_EQ(GreyAfter(data, 4, 1, 0, 0, 1), 255);
    EXPECT_EQ(GreyAfter(data, 4, 1, 0, 0, 3), 0);
    // The quotient comes to about 117.35, and adding 0.5 gives 117.85, which is cut to 117.
    EXPECT_EQ(GreyAfter(data, 4, 1, 0, 0, 0), 117);  // (3e9 - 2^31) * 255 / (4e9 - 2^31) + 0.5
    EXPECT_EQ(GreyAfter(data, 4, 1, 2, 0, 3), 255);  // no stretch: clamps, never wraps negative
}

TEST(BandConversionCases, GreyAndRainbowChannels) {
    std::vector<std::uint8_t> data = {0, 255, 51, 153};
    BandImage image;
    ASSERT_TRUE(image.Create(4, 1));
    ASSERT_TRUE(image.SetBandUInt8(kChannelGrey, data.data(), kStretchNone, 0));
    // The pointer is used again after the second conversion, so SetBandUInt8 has to write into the
    // existing pixels and not replace the buffer.
    const std::uint8_t* p = image.plane().line(0);
    EXPECT_EQ(std::vector<int>(p, p + 12), (std::vector<int>{0, 0, 0, 255, 255, 255, 51, 51, 51, 153, 153, 153}));
    ASSERT_TRUE(image.SetBandUInt8(kChannelRainbow, data.data(), kStretchNone, 0));
    // blue, green, red bytes: black, pure red, pure blue, pure green
    EXPECT_EQ(std::vector<int>(p, p + 12), (std::vector<int>{0, 0, 0, 0, 0, 255, 255, 0, 0, 0, 255, 0}));
}

// One channel leaves the other two bytes of each pixel and the row padding as they were.
TEST(BandConversionCases, OneChannelWritesOnlyItsByte) {
    BandImage image;
    ASSERT_TRUE(image.Create(5, 2));  // stride 16: one padding byte a row
    std::memset(image.bits(), 0x77, image.imageSize());
    std::vector<std::uint8_t> data(10, 9);
    ASSERT_TRUE(image.SetBandUInt8(kChannelGreen, data.data(), kStretchNone, 0));
    // Within a row of 16 bytes, 0 to 14 are pixels and 15 is padding. Byte 17 is position 1 of the
    // second row, a green byte, and must be 9; byte 15 must still be 0x77.
    for (std::size_t i = 0; i < image.imageSize(); ++i)
        EXPECT_EQ(image.bits()[i], i % 16 < 15 && i % 16 % 3 == 1 ? 9 : 0x77) << i;
}

// No samples left (everything excluded), a single sample in three-sigma mode, NaN data: defined
// results, never a conversion of a non-number.
TEST(BandConversionCases, DegenerateStatistics) {
    std::vector<std::int16_t> fill = {0, -9999, 0, -32700};
    StretchBounds identity = ChooseStretch(fill.data(), 4, 1, kStretchMinMax, true);
    EXPECT_EQ(identity.lo, 0.0);
    EXPECT_EQ(identity.gain, 1.0);
    std::vector<std::int16_t> one = {0, 0, 7, 0};
    // Exclusion leaves only the 7, so sigma is 0, both limits are 7 and the gain is 255 / 0.
    EXPECT_TRUE(std::isinf(ChooseStretch(one.data(), 4, 1, kStretchThreeSigma, true).gain));
    EXPECT_EQ(GreyAfter(one, 4, 1, 1, 1, 2), 0);  // at the mean: 0 x inf is not a number -> 0
    float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> holes = {nan, 1.0f, 3.0f, nan};
    StretchBounds b = ChooseStretch(holes.data(), 4, 1, kStretchMinMax, false);
    EXPECT_EQ(b.lo, 1.0);
    // The NaN samples are skipped, leaving 1 to 3 and a gain of 255 / 2.
    EXPECT_EQ(b.gain, 127.5);
    EXPECT_EQ(GreyAfter(holes, 4, 1, 0, 0, 0), 0);
    EXPECT_EQ(GreyAfter(holes, 4, 1, 0, 0, 2), 255);
}

// Data a float cannot take statistics of still spread over the grey scale: denormal values, and
// values at both ends of the float range (whose range and variance overflow a float).
TEST(BandConversionCases, DenormalAndExtremeRealsAreNotAllBlack) {
    const int W = 64, H = 4;
    std::vector<float> denormal(W * H), extreme(W * H);
    for (int i = 0; i < W * H; ++i) {
        // The ramp depends only on the column, so all rows are alike and the checks below may read
        // any of them. Its top value lies far below the smallest normal float, yet leaves enough
        // steps for 64 different columns.
        denormal[static_cast<std::size_t>(i)] = 5.7e-42f * static_cast<float>(i % W) / (W - 1);
        extreme[static_cast<std::size_t>(i)] = i % 2 ? 3.4e38f : -3.4e38f;
    }
    for (int mode : {kStretchMinMax, kStretchThreeSigma}) {
        SCOPED_TRACE(mode);
        BandImage image;
        ASSERT_TRUE(image.Create(W, H));
        ASSERT_TRUE(image.SetBand(element::Float32, kChannelGrey, denormal.data(), mode, 0, 1, W, H));
        // Only the min-max stretch reaches both ends of the scale. Three sigma on an even ramp
        // puts the limits well outside the data, so the ends come out as middle greys and only the
        // number of distinct greys is checked.
        if (mode == kStretchMinMax) {
            EXPECT_EQ(image.bits()[image.stride() * (H - 1) + 0], 0);
            EXPECT_EQ(image.bits()[image.stride() * (H - 1) + 3 * (W - 1)], 255);
        }
        int distinct = 0;
        std::vector<bool> seen(256);
        for (int x = 0; x < W; ++x) {
            const std::uint8_t v = image.bits()[3 * x];
            if (!seen[v]) ++distinct;
            seen[v] = true;
        }
        EXPECT_GT(distinct, 8);
        ASSERT_TRUE(image.SetBand(element::Float32, kChannelGrey, extreme.data(), mode, 0, 1, W, H));
        // The sign alternates with the index and the width is even, so each row starts with a
        // negative value; bytes 0 and 3 belong to neighbouring pixels of opposite sign.
        EXPECT_LT(image.bits()[0], image.bits()[3]);  // -3.4e38 darker than +3.4e38
        EXPECT_GT(image.bits()[3], 0);
    }
}

TEST(BandConversionCases, RefusesArgumentsThatDoNotFit) {
    BandImage image;
    ASSERT_TRUE(image.Create(3, 3));
    // A 3 x 3 picture at step 2 reads source lines and columns 0, 2 and 4, so it needs a plane of
    // at least 5 x 5, which is what the 25 values provide.
    std::vector<std::uint8_t> data(25, 200);
    EXPECT_FALSE(image.SetBandUInt8(kChannelGrey, data.data(), 2, 0, 0, 5, 5));  // step 0
    EXPECT_FALSE(image.SetBandUInt8(kChannelGrey, data.data(), 2, 0, 2, 5, 4));  // line 4 missing
    EXPECT_FALSE(image.SetBandUInt8(7, data.data(), 2, 0, 1, 5, 5));
    EXPECT_FALSE(image.SetBand(element::Int64, kChannelGrey, data.data(), 2, 0, 1, 5, 5));
    // A refused call must leave the picture untouched. This check has to stay ahead of the
    // accepted call below, which fills the pixels.
    for (std::size_t i = 0; i < image.imageSize(); ++i) EXPECT_EQ(image.bits()[i], 0);
    EXPECT_TRUE(image.SetBandUInt8(kChannelGrey, data.data(), 2, 0, 2, 5, 5));
    EXPECT_EQ(image.bits()[0], 200);
}

}  // namespace
}  // namespace kovis

namespace kovis {
namespace {

// A picture beyond the cache is written with streaming stores, row starts at every alignment.
TEST(BandConversionLarge, MatchesReferenceBeyondTheCache) {
    // A row of 12300 bytes is 192 x 64 + 12, so each row starts 12 bytes further into a 64-byte
    // block than the one before.
    const int W = 4099, H = 4101;  // 49 MiB of pixels, rows of 12300 bytes
    std::mt19937 random(13);
    std::vector<float> data(static_cast<std::size_t>(W) * H);
    std::uniform_real_distribution<float> value(-10.0f, 500.0f);
    for (auto& v : data) v = value(random);
    BandImage fast, reference;
    ASSERT_TRUE(fast.Create(W, H));
    ASSERT_TRUE(reference.Create(W, H));
    ASSERT_TRUE(fast.SetBandFloat32(kChannelGrey, data.data(), kStretchMinMax, 0));
    ReferenceConvert(reference, kChannelGrey, data.data(), kStretchMinMax, 0, 1, W, H);
    // Compares the raw buffers, row padding included, and reports only a mismatch instead of
    // printing millions of bytes.
    ASSERT_EQ(std::memcmp(fast.bits(), reference.bits(), fast.imageSize()), 0);
}

}  // namespace
}  // namespace kovis

#include "TestPictures.h"

namespace kovis {
namespace {

// Every element type, mode, channel and step on the odd shapes, on each kernel path. The target
// starts as 0x77 everywhere, so a byte written where it must not be (another channel, the row
// padding) shows as well.
template <typename T>
void CheckEveryConversion(const KernelPolicy& policy, std::mt19937& random) {
    for (auto shape : testing::DifferentialShapes())
        for (int step : {1, 2, 3}) {
            // Steps 2 and 3 add one spare source column, so the plane is wider than the pixels
            // need. A kernel that took width x step for the source width would drift by one value
            // per line.
            const int W = shape.width * step + step / 2, H = shape.height * step;
            std::vector<T> data = RandomPlane<T>(static_cast<std::size_t>(W) * H, random);
            for (int mode : {0, 1, 2, 4})
                for (int channel = 0; channel <= 4; ++channel) {
                    const int exclude = (channel + mode + step) % 2;
                    BandImage fast, reference;
                    ASSERT_TRUE(fast.Create(shape.width, shape.height));
                    ASSERT_TRUE(reference.Create(shape.width, shape.height));
                    std::memset(fast.bits(), 0x77, fast.imageSize());
                    std::memset(reference.bits(), 0x77, reference.imageSize());
                    BandConversion conversion{channel, mode, exclude != 0, step, W, H};
                    // Calls ConvertBand directly, because this is where the policy choosing the
                    // kernel path can be passed in. A failed ASSERT leaves only this helper, so
                    // the caller goes on with the next element type.
                    ASSERT_TRUE(ConvertBand(fast.plane(), data.data(), conversion, policy));
                    ReferenceConvert(reference, channel, data.data(), mode, exclude, step, W, H);
                    ASSERT_EQ(std::memcmp(fast.bits(), reference.bits(), fast.imageSize()), 0)
                        << "element type " << ElementTypeOf<T>() << ", " << shape.width << "x" << shape.height
                        << " step " << step << " mode " << mode << " channel " << channel;
                }
        }
}

// GetParam() supplies the KernelPolicy under test.
class BandConversionDifferential : public testing::KernelPathTest {};

TEST_P(BandConversionDifferential, MatchesTheReference) {
    // One generator serves all types in turn, so the data of a later type depend on the calls
    // before it. Reordering the calls, or an early failure in one, changes the planes that follow.
    std::mt19937 random(23);
    CheckEveryConversion<std::uint8_t>(GetParam(), random);
    CheckEveryConversion<std::int8_t>(GetParam(), random);
    CheckEveryConversion<std::int16_t>(GetParam(), random);
    CheckEveryConversion<std::uint16_t>(GetParam(), random);
    CheckEveryConversion<std::int32_t>(GetParam(), random);
    CheckEveryConversion<std::uint32_t>(GetParam(), random);
    CheckEveryConversion<float>(GetParam(), random);
    CheckEveryConversion<double>(GetParam(), random);
}
// Makes one separately named test for each policy, so a failure tells which kernel path differs
// from the reference.
INSTANTIATE_TEST_SUITE_P(Paths, BandConversionDifferential, ::testing::ValuesIn(testing::AllPolicies()),
                         testing::PolicyName);

}  // namespace
}  // namespace kovis
