// Integer convolution. The plain path follows the arithmetic literally: a wrapping 32-bit sum,
// then a 64-bit division and offset. The vector path is taken when every sum provably stays below
// 2^24 in magnitude: the sums are then exact in 16-bit (small kernels) or 32-bit lanes, and a
// single-precision division truncated toward zero gives exactly the integer quotient (its rounding
// error is below 1/|scale|, the least distance of a non-integral quotient from an integer).
#include "processing/Convolution.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "processing/SimdBytes.h"

namespace kovis {
namespace {

// One non-zero kernel weight: buffer row `row` of the window (0 = lowest) and a byte offset.
struct Tap {
    int row;
    std::ptrdiff_t offset;
    std::int32_t weight;
};

struct RowJob {
    const std::uint8_t* rows[5];  // the window's buffer rows, lowest first
    std::uint8_t* destination;
    std::size_t begin, end;       // destination bytes to compute
    const Tap* taps;
    std::size_t tapCount;
    std::int32_t scale;           // never 0
    std::int32_t offset;
};

constexpr std::int64_t kExactFloatBound = (1 << 24) - 1;
constexpr std::int32_t kOffsetLimit = 1 << 25;  // beyond it every result clamps the same way

void ConvolveRowPlain(const RowJob& job, std::size_t begin, std::size_t end) {
    for (std::size_t j = begin; j < end; ++j) {
        std::uint32_t sum = 0;
        for (std::size_t t = 0; t < job.tapCount; ++t) {
            const Tap& tap = job.taps[t];
            sum += job.rows[tap.row][static_cast<std::ptrdiff_t>(j) + tap.offset] * static_cast<std::uint32_t>(tap.weight);
        }
        long long v = static_cast<long long>(static_cast<std::int32_t>(sum)) / job.scale + job.offset;
        job.destination[j] = static_cast<std::uint8_t>(std::clamp<long long>(v, 0, 255));
    }
}

template <class L, bool Narrow, bool Divide>
KOVIS_INLINE void ConvolveRowVector(const RowJob& job) {
    using U8 = typename L::U8;
    using I16 = typename L::I16;
    using I32 = typename L::I32;
    using F32 = typename L::F32;
    const float scale = static_cast<float>(job.scale);
    const std::int32_t offset = std::clamp(job.offset, -kOffsetLimit, kOffsetLimit);
    bool done = simd::ForEachStep<L::kBytes>(job.begin, job.end, [&](std::size_t j) {
        I32 sum;
        if constexpr (Narrow) {
            I16 acc = {};
            for (std::size_t t = 0; t < job.tapCount; ++t) {
                const Tap& tap = job.taps[t];
                U8 bytes = simd::Load<U8>(job.rows[tap.row] + static_cast<std::ptrdiff_t>(j) + tap.offset);
                acc += __builtin_convertvector(bytes, I16) * static_cast<std::int16_t>(tap.weight);
            }
            sum = __builtin_convertvector(acc, I32);
        } else {
            sum = I32{};
            for (std::size_t t = 0; t < job.tapCount; ++t) {
                const Tap& tap = job.taps[t];
                U8 bytes = simd::Load<U8>(job.rows[tap.row] + static_cast<std::ptrdiff_t>(j) + tap.offset);
                sum += __builtin_convertvector(bytes, I32) * tap.weight;
            }
        }
        I32 v;
        if constexpr (Divide)
            v = __builtin_convertvector(__builtin_convertvector(sum, F32) / scale, I32);
        else
            v = sum;
        v = simd::Min(simd::Max(v + offset, I32{}), I32{} + 255);
        simd::Store(job.destination + j, __builtin_convertvector(__builtin_convertvector(v, I16), U8));
    });
    if (!done) ConvolveRowPlain(job, job.begin, job.end);
}

using RowFunction = void (*)(const RowJob&);

#define KOVIS_CONVOLVE_ROWS(suffix, isa, bytes)                                                   \
    template <bool Narrow, bool Divide>                                                           \
    KOVIS_TARGET(isa) void ConvolveRow##suffix(const RowJob& job) {                               \
        ConvolveRowVector<simd::Lanes<bytes>, Narrow, Divide>(job);                               \
    }
KOVIS_CONVOLVE_ROWS(Avx512, "avx512bw", 64)
KOVIS_CONVOLVE_ROWS(Avx2, "avx2", 32)
#undef KOVIS_CONVOLVE_ROWS

template <bool Narrow, bool Divide>
void ConvolveRowBase(const RowJob& job) {
    ConvolveRowVector<simd::Lanes<16>, Narrow, Divide>(job);
}

template <bool Narrow, bool Divide>
RowFunction PickForWidth(int bytes) {
#if defined(__x86_64__) || defined(__i386__)
    if (bytes == 64) return ConvolveRowAvx512<Narrow, Divide>;
    if (bytes == 32) return ConvolveRowAvx2<Narrow, Divide>;
#endif
    return ConvolveRowBase<Narrow, Divide>;
}

void ConvolveRowPlainWhole(const RowJob& job) { ConvolveRowPlain(job, job.begin, job.end); }

RowFunction PickRowFunction(std::int64_t bound, std::int32_t scale, const KernelPolicy& policy) {
    int bytes = simd::PickVectorBytes(policy.vectorBytes);
    if (bytes == 0 || bound > kExactFloatBound) return ConvolveRowPlainWhole;
    bool narrow = bound <= 32767;
    bool divide = scale != 1;
    if (narrow) return divide ? PickForWidth<true, true>(bytes) : PickForWidth<true, false>(bytes);
    return divide ? PickForWidth<false, true>(bytes) : PickForWidth<false, false>(bytes);
}

}  // namespace

void Convolve(ConstPixelPlane source, PixelPlane destination, const FilterSettings& settings,
              const KernelPolicy& policy) {
    RequireSameShape(source, destination);
    const int h = settings.halfSize(), n = 2 * h + 1;
    std::vector<Tap> taps;
    std::int64_t bound = 0;
    for (int i = 0; i < n; ++i)
        for (int a = 0; a < n; ++a) {
            std::int32_t weight = settings.kernel[i][a];
            if (weight == 0) continue;
            taps.push_back({i, 3 * static_cast<std::ptrdiff_t>(a - h), weight});
            bound += 255 * std::llabs(weight);
        }
    const std::int32_t scale = settings.scale == 0 ? 1 : settings.scale;
    const RowFunction convolveRow = PickRowFunction(bound, scale, policy);
    const int width = source.width, height = source.width > 0 ? source.height : 0;
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(width);
    const bool hasInterior = width > 2 * h && height > 2 * h;
    ForEachRowBlock(height, rowBytes * static_cast<std::size_t>(taps.size() + 1), policy, [&](int begin, int end) {
        for (int row = begin; row < end; ++row) {
            const std::uint8_t* centre = source.bufferRow(row);
            std::uint8_t* out = destination.bufferRow(row);
            if (!hasInterior || row < h || row >= height - h) {
                std::memcpy(out, centre, rowBytes);
                continue;
            }
            std::size_t frame = 3 * static_cast<std::size_t>(h);
            std::memcpy(out, centre, frame);
            std::memcpy(out + rowBytes - frame, centre + rowBytes - frame, frame);
            RowJob job{{}, out, frame, rowBytes - frame, taps.data(), taps.size(), scale, settings.offset};
            for (int i = 0; i < n; ++i) job.rows[i] = source.bufferRow(row - h + i);
            convolveRow(job);
        }
    });
}

}  // namespace kovis
