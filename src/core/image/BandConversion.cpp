#include "core/image/BandConversion.h"

#include <immintrin.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <thread>
#include <type_traits>
#include <vector>

#include "core/image/BandImage.h"

namespace kovis {
namespace {

constexpr float kExcludeEpsilon = 1.1920928955078125e-07f;  // 2^-23
constexpr int kSampleGrid = 100;
// Planes below this many output pixels are converted on the calling thread only.
constexpr std::size_t kParallelPixels = std::size_t{1} << 20;
// Pictures from this size on are written past the cache.
constexpr std::size_t kStreamBytes = std::size_t{48} << 20;
// 16-bit data use a 65536-entry table once the picture is large enough to repay building it.
constexpr std::size_t kWordTablePixels = std::size_t{1} << 18;

bool IsSpecialValue(float v) {
    return std::fabs(v) <= kExcludeEpsilon || std::fabs(v + 9999.0f) <= kExcludeEpsilon ||
           std::fabs(v + 32700.0f) <= kExcludeEpsilon;
}

// The display value of one data value; the scalar definition every fast path must reproduce.
inline std::uint8_t DisplayValue(double v, const StretchBounds& b) {
    double t = (v - b.lo) * b.gain + 0.5;
    if (t > 255.0) t = 255.0;
    else if (!(t >= 0.0)) t = 0.0;  // negative or not a number
    return static_cast<std::uint8_t>(static_cast<int>(t));
}

// The vector paths need AVX2; without it the scalar definition does all the work.
bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

#define KOVIS_AVX2 __attribute__((target("avx2")))

template <typename T>
KOVIS_AVX2 inline __m256d LoadQuad(const T* p) {
    if constexpr (std::is_same_v<T, float>) {
        return _mm256_cvtps_pd(_mm_loadu_ps(p));
    } else if constexpr (std::is_same_v<T, double>) {
        return _mm256_loadu_pd(p);
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        return _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
        // Flip the sign bit, convert as signed, add 2^31 back: exact in double.
        __m128i flipped = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi32(INT32_MIN));
        return _mm256_add_pd(_mm256_cvtepi32_pd(flipped), _mm256_set1_pd(2147483648.0));
    } else if constexpr (std::is_same_v<T, std::int16_t>) {
        __m128i words = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
        return _mm256_cvtepi32_pd(_mm_cvtepi16_epi32(words));
    } else if constexpr (std::is_same_v<T, std::uint16_t>) {
        __m128i words = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
        return _mm256_cvtepi32_pd(_mm_cvtepu16_epi32(words));
    } else {
        return _mm256_set_pd(static_cast<double>(p[3]), static_cast<double>(p[2]), static_cast<double>(p[1]),
                             static_cast<double>(p[0]));
    }
}

// Four display values as int32. max(t, 0) maps NaN to 0, as the scalar definition does.
KOVIS_AVX2 inline __m128i DisplayQuad(__m256d v, __m256d lo, __m256d gain) {
    __m256d t = _mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(v, lo), gain), _mm256_set1_pd(0.5));
    t = _mm256_min_pd(_mm256_max_pd(t, _mm256_setzero_pd()), _mm256_set1_pd(255.0));
    return _mm256_cvttpd_epi32(t);
}

template <typename T>
KOVIS_AVX2 int ComputeRowAvx2(const T* src, int count, const StretchBounds& b, std::uint8_t* out) {
    const __m256d lo = _mm256_set1_pd(b.lo), gain = _mm256_set1_pd(b.gain);
    int c = 0;
    for (; c + 16 <= count; c += 16) {
        __m128i w0 = _mm_packs_epi32(DisplayQuad(LoadQuad(src + c), lo, gain), DisplayQuad(LoadQuad(src + c + 4), lo, gain));
        __m128i w1 =
            _mm_packs_epi32(DisplayQuad(LoadQuad(src + c + 8), lo, gain), DisplayQuad(LoadQuad(src + c + 12), lo, gain));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + c), _mm_packus_epi16(w0, w1));
    }
    return c;
}

// Sixteen grey pixels are 48 bytes: three byte shuffles of the sixteen values. With `stream`
// the stores bypass the cache (a picture far larger than the cache is not read back soon); they
// then need 16-byte alignment, so the first few pixels of the row go one by one.
KOVIS_AVX2 int WriteGreyAvx2(const std::uint8_t* values, int count, std::uint8_t* dest, bool stream) {
    const __m128i m0 = _mm_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5);
    const __m128i m1 = _mm_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10);
    const __m128i m2 = _mm_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15);
    int c = 0;
    if (stream) {
        // 3 c = -address (mod 16), and 11 is the inverse of 3 modulo 16.
        const unsigned misalignment = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(dest) % 16);
        const int head = std::min(count, static_cast<int>((16 - misalignment) % 16 * 11 % 16));
        for (; c < head; ++c) dest[3 * c] = dest[3 * c + 1] = dest[3 * c + 2] = values[c];
        for (; c + 16 <= count; c += 16) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + c));
            __m128i* d = reinterpret_cast<__m128i*>(dest + 3 * c);
            _mm_stream_si128(d, _mm_shuffle_epi8(v, m0));
            _mm_stream_si128(d + 1, _mm_shuffle_epi8(v, m1));
            _mm_stream_si128(d + 2, _mm_shuffle_epi8(v, m2));
        }
        return c;
    }
    for (; c + 16 <= count; c += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + c));
        __m128i* d = reinterpret_cast<__m128i*>(dest + 3 * c);
        _mm_storeu_si128(d, _mm_shuffle_epi8(v, m0));
        _mm_storeu_si128(d + 1, _mm_shuffle_epi8(v, m1));
        _mm_storeu_si128(d + 2, _mm_shuffle_epi8(v, m2));
    }
    return c;
}

// Display values of `count` elements taken every `step` elements from `src`.
template <typename T>
void ComputeRow(const T* src, std::size_t step, int count, const StretchBounds& b, std::uint8_t* out) {
    int c = 0;
    if (step == 1 && HasAvx2()) c = ComputeRowAvx2(src, count, b, out);
    for (; c < count; ++c) out[c] = DisplayValue(static_cast<double>(src[step * static_cast<std::size_t>(c)]), b);
}

template <typename T>
void LookupRow(const T* src, std::size_t step, int count, const std::uint8_t* table, std::uint8_t* out) {
    using Unsigned = std::make_unsigned_t<T>;
    for (int c = 0; c < count; ++c) out[c] = table[static_cast<Unsigned>(src[step * static_cast<std::size_t>(c)])];
}

// The display values of every possible value of a 1- or 2-byte type, indexed by its bit pattern.
template <typename T>
std::vector<std::uint8_t> BuildTable(const StretchBounds& b) {
    using Unsigned = std::make_unsigned_t<T>;
    std::vector<std::uint8_t> table(std::size_t{1} << (8 * sizeof(T)));
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = DisplayValue(static_cast<double>(static_cast<T>(static_cast<Unsigned>(i))), b);
    return table;
}

void WriteChannel(const std::uint8_t* values, int count, int channel, std::uint8_t* dest, bool stream) {
    switch (channel) {
        case kChannelBlue:
        case kChannelGreen:
        case kChannelRed:
            dest += channel;
            for (int c = 0; c < count; ++c) dest[3 * c] = values[c];
            break;
        case kChannelGrey: {
            int c = HasAvx2() ? WriteGreyAvx2(values, count, dest, stream) : 0;
            // Four grey pixels are twelve bytes: three 32-bit stores.
            for (; c + 4 <= count; c += 4) {
                std::uint32_t a = values[c], b = values[c + 1], g = values[c + 2], d = values[c + 3];
                std::uint32_t w0 = a * 0x010101u | b << 24;
                std::uint32_t w1 = b * 0x0101u | g * 0x01010000u;
                std::uint32_t w2 = g | d * 0x01010100u;
                std::memcpy(dest + 3 * c, &w0, 4);
                std::memcpy(dest + 3 * c + 4, &w1, 4);
                std::memcpy(dest + 3 * c + 8, &w2, 4);
            }
            for (; c < count; ++c) dest[3 * c] = dest[3 * c + 1] = dest[3 * c + 2] = values[c];
            break;
        }
        case kChannelRainbow: {
            const auto& palette = BandImage::RainbowPalette();
            for (int c = 0; c < count; ++c) {
                const auto& rgb = palette[values[c]];
                dest[3 * c] = rgb[2];
                dest[3 * c + 1] = rgb[1];
                dest[3 * c + 2] = rgb[0];
            }
            break;
        }
        default: break;
    }
}

template <typename T>
void ConvertRows(const PixelPlane& target, const T* data, const BandConversion& conv, const StretchBounds& b,
                 const std::uint8_t* table, int firstRow, int endRow) {
    std::vector<std::uint8_t> values(static_cast<std::size_t>(target.width));
    const std::size_t step = static_cast<std::size_t>(conv.step);
    const std::size_t rowElements = step * static_cast<std::size_t>(conv.dataWidth);
    const bool stream = target.stride * static_cast<std::size_t>(target.height) >= kStreamBytes;
    for (int r = firstRow; r < endRow; ++r) {
        const T* src = data + rowElements * static_cast<std::size_t>(r);
        if constexpr (std::is_integral_v<T> && sizeof(T) <= 2) {
            if (table) LookupRow(src, step, target.width, table, values.data());
            else ComputeRow(src, step, target.width, b, values.data());
        } else {
            ComputeRow(src, step, target.width, b, values.data());
        }
        WriteChannel(values.data(), target.width, conv.channel, target.line(r), stream);
    }
    if (stream) _mm_sfence();  // the streamed stores are complete before the rows are handed on
}

int ConversionThreads(const PixelPlane& target) {
    std::size_t pixels = static_cast<std::size_t>(target.width) * static_cast<std::size_t>(target.height);
    if (pixels < kParallelPixels || target.height < 2) return 1;
    unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(cores, 1u, 4u));
}

}  // namespace

template <typename T>
SampleStatistics GatherSampleStatistics(const T* data, int width, int height, bool excludeSpecial,
                                        const ValueExclusion* dataset) {
    SampleStatistics s;
    if (dataset && dataset->empty()) dataset = nullptr;
    constexpr bool kSingle = std::is_same_v<T, float>;
    if (width < 1 || height < 1) return s;
    const int nx = std::min(width, kSampleGrid), ny = std::min(height, kSampleGrid);
    const int sx = width / nx, sy = height / ny;
    for (int y = 0; y < height; y += sy) {
        const T* row = data + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; x += sx) {
            float v = static_cast<float>(row[x]);
            if (std::isnan(v)) continue;
            if (excludeSpecial && IsSpecialValue(v)) continue;
            if (excludeSpecial && dataset && dataset->excludes(static_cast<double>(row[x]), kSingle)) continue;
            if (!(s.min < v)) s.min = v;
            if (s.max <= v) s.max = v;
            s.n = s.n + 1;
            float d = v - s.mean;
            s.mean = s.mean + d / static_cast<float>(s.n);
            s.m2 = s.m2 + static_cast<float>(s.n - 1) * d * d / static_cast<float>(s.n);
        }
    }
    return s;
}

template <typename T>
StretchBounds ChooseStretch(const T* data, int width, int height, int mode, bool excludeSpecial,
                            const ValueExclusion* dataset) {
    if (mode != kStretchMinMax && mode != kStretchThreeSigma) {
        if (mode == kStretchDivide255) return {0.0, 1.0 / 255.0};
        return {0.0, 1.0};
    }
    SampleStatistics s = GatherSampleStatistics(data, width, height, excludeSpecial, dataset);
    if (s.n == 0) return {0.0, 1.0};
    if (s.max - s.min < 1.1920929e-07f) s.max = s.min + 2.3841858e-07f;
    // One sample has no spread: sigma 0 rather than 0/0.
    float sigma = s.n > 1 ? static_cast<float>(std::sqrt(s.m2 / static_cast<float>(s.n - 1))) : 0.0f;
    float low = s.min, high = s.max;
    if (mode == kStretchThreeSigma) {
        low = s.mean - 3.0f * sigma;
        high = s.mean + 3.0f * sigma;
    }
    double lo = low, hi = high;
    if constexpr (std::is_integral_v<T>) {
        // Truncated toward zero; kept in double so values beyond 32 bits cannot overflow.
        lo = std::trunc(lo);
        hi = std::trunc(hi);
    }
    return {lo, 255.0 / (hi - lo)};
}

template <typename T>
bool ConvertBand(const PixelPlane& target, const T* data, const BandConversion& conv) {
    if (conv.channel < kChannelBlue || conv.channel > kChannelRainbow || conv.step < 1) return false;
    if (target.width < 0 || target.height < 0) return false;
    if (target.width == 0 || target.height == 0) return true;
    if (!data || !target.bits) return false;
    const std::size_t step = static_cast<std::size_t>(conv.step);
    if (conv.dataWidth < 1 || conv.dataHeight < 1 ||
        step * static_cast<std::size_t>(target.width - 1) >= static_cast<std::size_t>(conv.dataWidth) ||
        step * static_cast<std::size_t>(target.height - 1) >= static_cast<std::size_t>(conv.dataHeight))
        return false;

    StretchBounds bounds = ChooseStretch(data, conv.dataWidth, conv.dataHeight, conv.mode, conv.excludeSpecial,
                                         conv.datasetExclusion);
    std::vector<std::uint8_t> table;
    const std::size_t pixels = static_cast<std::size_t>(target.width) * static_cast<std::size_t>(target.height);
    if constexpr (sizeof(T) == 1) table = BuildTable<T>(bounds);
    if constexpr (sizeof(T) == 2 && std::is_integral_v<T>)
        if (pixels >= kWordTablePixels) table = BuildTable<T>(bounds);
    const std::uint8_t* lookup = table.empty() ? nullptr : table.data();

    const int threads = ConversionThreads(target);
    if (threads == 1) {
        ConvertRows(target, data, conv, bounds, lookup, 0, target.height);
        return true;
    }
    std::vector<std::thread> workers;
    auto rowOf = [&](int part) { return static_cast<int>(static_cast<long long>(target.height) * part / threads); };
    for (int part = 1; part < threads; ++part)
        workers.emplace_back([&, part] { ConvertRows(target, data, conv, bounds, lookup, rowOf(part), rowOf(part + 1)); });
    ConvertRows(target, data, conv, bounds, lookup, 0, rowOf(1));
    for (auto& worker : workers) worker.join();
    return true;
}

bool ConvertBandOfType(const PixelPlane& target, ElementType type, const void* data, const BandConversion& conv) {
    switch (type) {
        case element::UInt8:
        case element::UInt8Alt: return ConvertBand(target, static_cast<const std::uint8_t*>(data), conv);
        case element::Int8:
        case element::Int8Alt: return ConvertBand(target, static_cast<const std::int8_t*>(data), conv);
        case element::Int16: return ConvertBand(target, static_cast<const std::int16_t*>(data), conv);
        case element::UInt16: return ConvertBand(target, static_cast<const std::uint16_t*>(data), conv);
        case element::Int32: return ConvertBand(target, static_cast<const std::int32_t*>(data), conv);
        case element::UInt32: return ConvertBand(target, static_cast<const std::uint32_t*>(data), conv);
        case element::Float32: return ConvertBand(target, static_cast<const float*>(data), conv);
        case element::Float64: return ConvertBand(target, static_cast<const double*>(data), conv);
        default: return false;
    }
}

#define KOVIS_BAND_TYPE(T)                                                                                  \
    template SampleStatistics GatherSampleStatistics<T>(const T*, int, int, bool, const ValueExclusion*);    \
    template StretchBounds ChooseStretch<T>(const T*, int, int, int, bool, const ValueExclusion*);           \
    template bool ConvertBand<T>(const PixelPlane&, const T*, const BandConversion&);
KOVIS_BAND_TYPE(std::uint8_t)
KOVIS_BAND_TYPE(std::int8_t)
KOVIS_BAND_TYPE(std::int16_t)
KOVIS_BAND_TYPE(std::uint16_t)
KOVIS_BAND_TYPE(std::int32_t)
KOVIS_BAND_TYPE(std::uint32_t)
KOVIS_BAND_TYPE(float)
KOVIS_BAND_TYPE(double)
#undef KOVIS_BAND_TYPE

}  // namespace kovis
