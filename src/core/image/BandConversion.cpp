#include "core/image/BandConversion.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#include "core/image/BandImage.h"
#include "core/parallel/Lanes.h"

namespace kovis {
namespace {

constexpr float kExcludeEpsilon = 1.1920928955078125e-07f;  // 2^-23
constexpr int kSampleGrid = 100;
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

// ---- Fast paths: generic vectors of the kernel layer, one wrapper per instruction set. ----

// Vectors of N bytes of doubles, and vectors of as many lanes of the other types a conversion
// passes through (the types are members of a class: GCC applies a dependent vector size there).
template <int N, typename T>
struct DoubleLanes {
    static constexpr int kCount = N / 8;
    typedef double F64 __attribute__((vector_size(N)));
    typedef std::int32_t I32 __attribute__((vector_size(N / 2)));
    typedef T Source __attribute__((vector_size(sizeof(T) * (N / 8))));
};

// Display values of the elements [0, count) of `src` (adjacent), Lanes::kBytes / 8 at a step, in
// double precision as DisplayValue computes them; returns how many it did (the rest are left to
// the plain loop). max(t, 0) first maps a non-number to 0, as the plain definition does.
template <class L, typename T>
KOVIS_INLINE int ComputeRowVector(const T* src, int count, const StretchBounds& b, std::uint8_t* out) {
    using V = DoubleLanes<L::kBytes, T>;
    using F64 = typename V::F64;
    const F64 lo = F64{} + b.lo, gain = F64{} + b.gain, half = F64{} + 0.5, top = F64{} + 255.0, zero = {};
    int c = 0;
    for (; c + V::kCount <= count; c += V::kCount) {
        typename V::Source raw;
        std::memcpy(&raw, src + c, sizeof raw);
        F64 t = (__builtin_convertvector(raw, F64) - lo) * gain + half;
        t = t > zero ? t : zero;
        t = t > top ? top : t;
        const typename V::I32 levels = __builtin_convertvector(t, typename V::I32);
        simd::Store(out + c, simd::LowBytesOf32(levels, std::make_index_sequence<V::kCount>()));
    }
    return c;
}

// Sixteen grey pixels are 48 bytes: three byte shuffles of the sixteen values. With `stream`
// the stores bypass the cache (a picture far larger than the cache is not read back soon); they
// then need 16-byte alignment, so the first few pixels of the row go one by one.
KOVIS_INLINE int WriteGreyVector(const std::uint8_t* values, int count, std::uint8_t* dest, bool stream) {
    using U8 = simd::Lanes<16>::U8;
    auto store = [&](std::uint8_t* to, U8 v) KOVIS_INLINE_LAMBDA {
        if (stream) simd::StreamStore16(to, v);
        else simd::Store(to, v);
    };
    int c = 0;
    if (stream) {
        // 3 c = -address (mod 16), and 11 is the inverse of 3 modulo 16.
        const unsigned misalignment = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(dest) % 16);
        const int head = std::min(count, static_cast<int>((16 - misalignment) % 16 * 11 % 16));
        for (; c < head; ++c) dest[3 * c] = dest[3 * c + 1] = dest[3 * c + 2] = values[c];
    }
    for (; c + 16 <= count; c += 16) {
        U8 v = simd::Load<U8>(values + c);
        std::uint8_t* d = dest + 3 * c;
        store(d, __builtin_shufflevector(v, v, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5));
        store(d + 16, __builtin_shufflevector(v, v, 5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10));
        store(d + 32, __builtin_shufflevector(v, v, 10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15));
    }
    return c;
}

// The fast row functions of one element type at one vector width; null members: no fast path.
template <typename T>
struct FastRows {
    int (*compute)(const T* src, int count, const StretchBounds& b, std::uint8_t* out) = nullptr;
    int (*grey)(const std::uint8_t* values, int count, std::uint8_t* dest, bool stream) = nullptr;
};

// `target`: the instruction-set attribute of the wrappers (empty for the portable ones).
#define KOVIS_FAST_ROWS(suffix, target, bytes)                                                                \
    template <typename T>                                                                                     \
    target int ComputeRow##suffix(const T* src, int count, const StretchBounds& b, std::uint8_t* out) {       \
        return ComputeRowVector<simd::Lanes<bytes>>(src, count, b, out);                                      \
    }                                                                                                         \
    target int WriteGrey##suffix(const std::uint8_t* values, int count, std::uint8_t* dest, bool stream) {    \
        return WriteGreyVector(values, count, dest, stream);                                                  \
    }
#if defined(KOVIS_X86_VECTORS)
KOVIS_FAST_ROWS(Avx512, KOVIS_TARGET("avx512bw"), 64)
KOVIS_FAST_ROWS(Avx2, KOVIS_TARGET("avx2"), 32)
#endif
#if defined(KOVIS_VECTOR_PATHS)
KOVIS_FAST_ROWS(Base, , 16)
#endif
#undef KOVIS_FAST_ROWS

template <typename T>
FastRows<T> PickFastRows(const KernelPolicy& policy) {
    switch (simd::PickVectorBytes(policy.vectorBytes)) {
#if defined(KOVIS_X86_VECTORS)
        case 64: return {ComputeRowAvx512<T>, WriteGreyAvx512};
        case 32: return {ComputeRowAvx2<T>, WriteGreyAvx2};
#endif
#if defined(KOVIS_VECTOR_PATHS)
        case 16: return {ComputeRowBase<T>, WriteGreyBase};
#endif
        default: return {};
    }
}

// Display values of `count` elements taken every `step` elements from `src`.
template <typename T>
void ComputeRow(const T* src, std::size_t step, int count, const StretchBounds& b, std::uint8_t* out,
                const FastRows<T>& fast) {
    int c = 0;
    if (step == 1 && fast.compute) c = fast.compute(src, count, b, out);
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

template <typename T>
void WriteChannel(const std::uint8_t* values, int count, int channel, std::uint8_t* dest, bool stream,
                  const FastRows<T>& fast) {
    switch (channel) {
        case kChannelBlue:
        case kChannelGreen:
        case kChannelRed:
            dest += channel;
            for (int c = 0; c < count; ++c) dest[3 * c] = values[c];
            break;
        case kChannelGrey: {
            int c = fast.grey ? fast.grey(values, count, dest, stream) : 0;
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
                 const std::uint8_t* table, const FastRows<T>& fast, int firstRow, int endRow) {
    std::vector<std::uint8_t> values(static_cast<std::size_t>(target.width));
    const std::size_t step = static_cast<std::size_t>(conv.step);
    const std::size_t rowElements = step * static_cast<std::size_t>(conv.dataWidth);
    const bool stream = target.stride * static_cast<std::size_t>(target.height) >= kStreamBytes;
    for (int r = firstRow; r < endRow; ++r) {
        const T* src = data + rowElements * static_cast<std::size_t>(r);
        if constexpr (std::is_integral_v<T> && sizeof(T) <= 2) {
            if (table) LookupRow(src, step, target.width, table, values.data());
            else ComputeRow(src, step, target.width, b, values.data(), fast);
        } else {
            ComputeRow(src, step, target.width, b, values.data(), fast);
        }
        WriteChannel(values.data(), target.width, conv.channel, target.line(r), stream, fast);
    }
    if (stream) simd::StreamFence();  // the streamed stores are complete before the rows are handed on
}

}  // namespace

// A sample the statistics can take: finite, and (for 8-byte reals) within the float range the
// statistics are kept in. One infinity would otherwise make every bound infinite (D29).
template <typename T>
bool IsFiniteSample(T value) {
    if constexpr (std::is_floating_point_v<T>) return std::isfinite(value) && std::fabs(value) <= FLT_MAX;
    else return true;
}

int SampleGridStep(int extent) { return extent < 1 ? 1 : extent / std::min(extent, kSampleGrid); }

int SampleGridCount(int extent) {
    if (extent < 1) return 0;
    const int step = SampleGridStep(extent);
    return (extent - 1) / step + 1;
}

template <typename T>
SampleStatistics GatherSampleStatistics(const T* data, int width, int height, bool excludeSpecial,
                                        const ValueExclusion* dataset) {
    SampleStatistics s;
    if (dataset && dataset->empty()) dataset = nullptr;
    constexpr bool kSingle = std::is_same_v<T, float>;
    if (width < 1 || height < 1) return s;
    const int sx = SampleGridStep(width), sy = SampleGridStep(height);
    for (int y = 0; y < height; y += sy) {
        const T* row = data + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; x += sx) {
            if (!IsFiniteSample(row[x])) continue;
            float v = static_cast<float>(row[x]);
            if (excludeSpecial && IsSpecialValue(v)) continue;
            if (excludeSpecial && dataset && dataset->excludes(static_cast<double>(row[x]), kSingle)) continue;
            if (!(s.min < v)) s.min = v;
            if (s.max <= v) s.max = v;
            s.n = s.n + 1;
            float d = v - s.mean;
            s.mean = s.mean + d / static_cast<float>(s.n);
            s.m2 = s.m2 + static_cast<float>(s.n - 1) * d * d / static_cast<float>(s.n);
            const double w = static_cast<double>(v), n = static_cast<double>(s.n);
            s.wideMin = std::min(s.wideMin, w);
            s.wideMax = std::max(s.wideMax, w);
            const double wd = w - s.wideMean;
            s.wideMean += wd / n;
            s.wideM2 += (n - 1.0) * wd * wd / n;
        }
    }
    return s;
}

// The bounds from the double-precision statistics: for real data whose float statistics overflow
// or whose range lies below the float epsilon.
static StretchBounds WideStretch(const SampleStatistics& s, int mode) {
    double lo = s.wideMin, hi = s.wideMax;
    if (!(hi > lo)) hi = lo + 2.3841858e-07;
    if (mode == kStretchThreeSigma) {
        const double sigma = s.n > 1 ? std::sqrt(s.wideM2 / static_cast<double>(s.n - 1)) : 0.0;
        lo = s.wideMean - 3.0 * sigma;
        hi = s.wideMean + 3.0 * sigma;
        if (!(hi > lo)) hi = lo + 2.3841858e-07;
    }
    return {lo, 255.0 / (hi - lo)};
}

template <typename T>
StretchBounds ChooseStretch(const T* data, int width, int height, int mode, bool excludeSpecial,
                            const ValueExclusion* dataset) {
    if (mode != kStretchMinMax && mode != kStretchThreeSigma) {
        if (mode == kStretchDivide255) return {0.0, 1.0 / 255.0};
        return {0.0, 1.0};
    }
    return StretchFromStatistics<T>(GatherSampleStatistics(data, width, height, excludeSpecial, dataset), mode);
}

template <typename T>
StretchBounds StretchFromStatistics(SampleStatistics s, int mode) {
    if (mode != kStretchMinMax && mode != kStretchThreeSigma) {
        if (mode == kStretchDivide255) return {0.0, 1.0 / 255.0};
        return {0.0, 1.0};
    }
    if (s.n == 0) return {0.0, 1.0};
    if constexpr (std::is_floating_point_v<T>) {
        // Ordinary data keep the single-precision statistics (and so their pictures); a range
        // that is not a finite float, or that is real but below the float epsilon, is taken again
        // in double precision.
        const float range = s.max - s.min;
        if (!std::isfinite(range) || !std::isfinite(s.mean) || !std::isfinite(s.m2) ||
            (range > 0.0f && range < 1.1920929e-07f))
            return WideStretch(s, mode);
    }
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
bool ConvertBand(const PixelPlane& target, const T* data, const BandConversion& conv, const KernelPolicy& policy) {
    if (conv.channel < kChannelBlue || conv.channel > kChannelRainbow || conv.step < 1) return false;
    if (target.width < 0 || target.height < 0) return false;
    if (target.width == 0 || target.height == 0) return true;
    if (!data || !target.bits) return false;
    const std::size_t step = static_cast<std::size_t>(conv.step);
    if (conv.dataWidth < 1 || conv.dataHeight < 1 ||
        step * static_cast<std::size_t>(target.width - 1) >= static_cast<std::size_t>(conv.dataWidth) ||
        step * static_cast<std::size_t>(target.height - 1) >= static_cast<std::size_t>(conv.dataHeight))
        return false;

    StretchBounds bounds = conv.statistics ? StretchFromStatistics<T>(*conv.statistics, conv.mode)
                                           : ChooseStretch(data, conv.dataWidth, conv.dataHeight, conv.mode,
                                                           conv.excludeSpecial, conv.datasetExclusion);
    std::vector<std::uint8_t> table;
    const std::size_t pixels = static_cast<std::size_t>(target.width) * static_cast<std::size_t>(target.height);
    if constexpr (sizeof(T) == 1) table = BuildTable<T>(bounds);
    if constexpr (sizeof(T) == 2 && std::is_integral_v<T>)
        if (pixels >= kWordTablePixels) table = BuildTable<T>(bounds);
    const std::uint8_t* lookup = table.empty() ? nullptr : table.data();

    const FastRows<T> fast = PickFastRows<T>(policy);
    ForEachRowBlock(target.height, target.stride, policy, [&](int begin, int end) {
        ConvertRows(target, data, conv, bounds, lookup, fast, begin, end);
    });
    return true;
}

bool ConvertBandOfType(const PixelPlane& target, ElementType type, const void* data, const BandConversion& conv,
                       const KernelPolicy& policy) {
    switch (type) {
        case element::UInt8:
        case element::UInt8Alt: return ConvertBand(target, static_cast<const std::uint8_t*>(data), conv, policy);
        case element::Int8:
        case element::Int8Alt: return ConvertBand(target, static_cast<const std::int8_t*>(data), conv, policy);
        case element::Int16: return ConvertBand(target, static_cast<const std::int16_t*>(data), conv, policy);
        case element::UInt16: return ConvertBand(target, static_cast<const std::uint16_t*>(data), conv, policy);
        case element::Int32: return ConvertBand(target, static_cast<const std::int32_t*>(data), conv, policy);
        case element::UInt32: return ConvertBand(target, static_cast<const std::uint32_t*>(data), conv, policy);
        case element::Float32: return ConvertBand(target, static_cast<const float*>(data), conv, policy);
        case element::Float64: return ConvertBand(target, static_cast<const double*>(data), conv, policy);
        default: return false;
    }
}

SampleStatistics GatherSampleStatisticsOfType(ElementType type, const void* data, int width, int height,
                                              bool excludeSpecial, const ValueExclusion* dataset) {
    auto gather = [&](const auto* typed) { return GatherSampleStatistics(typed, width, height, excludeSpecial, dataset); };
    switch (type) {
        case element::UInt8:
        case element::UInt8Alt: return gather(static_cast<const std::uint8_t*>(data));
        case element::Int8:
        case element::Int8Alt: return gather(static_cast<const std::int8_t*>(data));
        case element::Int16: return gather(static_cast<const std::int16_t*>(data));
        case element::UInt16: return gather(static_cast<const std::uint16_t*>(data));
        case element::Int32: return gather(static_cast<const std::int32_t*>(data));
        case element::UInt32: return gather(static_cast<const std::uint32_t*>(data));
        case element::Float32: return gather(static_cast<const float*>(data));
        case element::Float64: return gather(static_cast<const double*>(data));
        default: return {};
    }
}

#define KOVIS_BAND_TYPE(T)                                                                                  \
    template SampleStatistics GatherSampleStatistics<T>(const T*, int, int, bool, const ValueExclusion*);    \
    template StretchBounds StretchFromStatistics<T>(SampleStatistics, int);                                  \
    template StretchBounds ChooseStretch<T>(const T*, int, int, int, bool, const ValueExclusion*);           \
    template bool ConvertBand<T>(const PixelPlane&, const T*, const BandConversion&, const KernelPolicy&);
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
