// Integer convolution. The plain path follows the arithmetic literally: a wrapping 32-bit sum, then
// a 64-bit division and offset. The vector path is taken when every sum provably stays below 2^24
// in magnitude, and is exact by construction:
// - When all sums lie in a span of at most 65535 (255 x the sum of |weights| <= 65535), 16-bit
//   lanes wrapping modulo 2^16 hold the sum exactly once it is offset by the lowest possible sum;
//   otherwise 32-bit lanes are used.
// - A kernel that is the outer product of a column and a row (a separable one: a mean, a binomial)
//   is summed in two passes, down the columns and then along the row, n + n weights instead of
//   n x n. Sums modulo 2^16 or 2^32 form a ring, so the two passes give the one pass's sum exactly,
//   wrapping included. Any other kernel is summed in one pass over a ring of widened rows; a
//   cross-shaped one (a sharpen, a Laplacian) leaves out the weights off its middle row and column.
// - The quotient: for |sum| < 2^19, trunc(sum x r) with r = 1/scale enlarged by 2^-20 (rounded to
//   single precision) is never below |sum/scale| and stays below it by less than 1/|scale|, the
//   least distance from a non-integral quotient to the next integer, so it truncates to the exact
//   quotient. Larger sums (below 2^24) use a single-precision division, whose rounding error is
//   below 1/|scale| as well.
// - 16-bit sums that cannot be negative, with a positive scale, take an integer quotient instead:
//   a shift for a power of two, else floor(sum x m / 2^k) with m = ceil(2^k / scale), which is
//   the exact quotient while sum x (m x scale - 2^k) < 2^k (the excess stays below 1/scale); the
//   plan only picks an m and k for which this holds for the largest possible sum. With a scale of
//   1 or such a quotient, offset and clamp stay in 16-bit lanes as well.
#include "core/processing/Convolution.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "core/parallel/Lanes.h"
#include "core/processing/KernelFactors.h"

namespace kovis {
namespace {

constexpr std::int64_t kExactFloatBound = (1 << 24) - 1;
constexpr std::int64_t kReciprocalBound = (1 << 19) - 1;
constexpr std::int64_t kSixteenBitSpan = 65535;
constexpr std::int32_t kOffsetLimit = 1 << 25;  // beyond it every result clamps the same way

// How the exact sums become levels. kClampOnly: a scale of 1. kShift and kMultiply: 16-bit sums
// that cannot be negative, divided by an integer shift or multiply. kSignedShift: sums that fit
// in signed 16 bits, divided by a power of two. kReciprocal and kExact: in single precision, by a
// multiplication or a true division.
enum class Finish { kClampOnly, kShift, kMultiply, kSignedShift, kReciprocal, kExact };

// The largest |offset| for which kSignedShift's clamp bounds, -offset and 255 - offset, fit in
// signed 16 bits.
constexpr std::int32_t kSignedOffsetLimit = 32000;

struct Plan {
    int h = 1, n = 3;
    FilterKernel kernel{};
    std::int32_t scale = 1;  // never 0
    std::int32_t offset = 0;
    std::int64_t lowest = 0;  // the least possible sum: 255 x the sum of the negative weights
    std::int64_t bound = 0;   // 255 x the sum of |weights|: every sum lies within +/- bound
    Finish finish = Finish::kClampOnly;
    float reciprocal = 1;
    std::optional<KernelFactors> factors;  // present for a separable kernel
    // Every weight off the middle row and the middle column is 0 (a sharpen, a Laplacian): the
    // direct path sums 2n - 1 weights instead of n x n.
    bool cross = false;
    // The integer quotient: (sum x multiplier) >> shift.
    std::uint32_t multiplier = 1;
    int shift = 0;
    // The 16-bit offset and clamp: min(q - min(q, drop), 255 - lift) + lift is clamp(q + offset,
    // 0, 255) with offset = lift - drop (lift 0..255, drop 0..65535, one of them 0), q >= 0.
    std::uint16_t lift = 0, drop = 0;
};

// The multiplier and shift of an exact integer quotient of every sum 0..bound by `scale` (> 1),
// with sum x multiplier below 2^32; false when there are none.
bool FindIntegerQuotient(std::int64_t bound, std::int32_t scale, Plan& plan) {
    for (int k = 0; k < 32; ++k) {
        const std::int64_t power = std::int64_t{1} << k;
        const std::int64_t m = (power + scale - 1) / scale;
        const std::int64_t excess = m * scale - power;
        if (bound * m >= (std::int64_t{1} << 32)) return false;
        if (bound * excess < power) {
            plan.multiplier = static_cast<std::uint32_t>(m);
            plan.shift = k;
            return true;
        }
    }
    return false;
}

// True when every sum fits in signed 16 bits (the highest sum is lowest + bound) and the scale is
// a power of two up to 2^14, with an offset small enough for kSignedShift.
bool FitsSignedShift(const Plan& plan) {
    const bool powerOfTwo = plan.scale > 1 && plan.scale <= 1 << 14 && (plan.scale & (plan.scale - 1)) == 0;
    return powerOfTwo && plan.lowest >= -32768 && plan.lowest + plan.bound <= 32767 &&
           std::abs(plan.offset) <= kSignedOffsetLimit;
}

Plan MakePlan(const FilterSettings& settings) {
    Plan plan;
    plan.h = settings.halfSize();
    plan.n = 2 * plan.h + 1;
    plan.kernel = settings.kernel;
    plan.scale = settings.scale == 0 ? 1 : settings.scale;
    plan.offset = settings.offset;
    for (int i = 0; i < plan.n; ++i)
        for (int a = 0; a < plan.n; ++a) {
            std::int64_t w = settings.kernel[i][a];
            plan.bound += 255 * std::llabs(w);
            if (w < 0) plan.lowest += 255 * w;
        }
    const bool narrow = plan.bound <= kSixteenBitSpan;
    if (plan.scale == 1)
        plan.finish = Finish::kClampOnly;
    else if (narrow && plan.lowest == 0 && plan.scale > 0 && FindIntegerQuotient(plan.bound, plan.scale, plan))
        plan.finish = plan.multiplier == 1 ? Finish::kShift : Finish::kMultiply;
    else if (narrow && FitsSignedShift(plan)) {
        plan.finish = Finish::kSignedShift;
        while ((1 << plan.shift) < plan.scale) ++plan.shift;
    } else if (plan.bound <= kReciprocalBound)
        plan.finish = Finish::kReciprocal;
    else
        plan.finish = Finish::kExact;
    plan.reciprocal = static_cast<float>(1.0 / plan.scale * (1.0 + 0x1p-20));
    // The unsigned integer finishes only occur with a scale of 1 or with lowest 0, so the quotient
    // plus the offset is q + lowest + offset in either case.
    const std::int64_t added = plan.lowest + plan.offset;
    plan.lift = static_cast<std::uint16_t>(std::clamp<std::int64_t>(added, 0, 255));
    plan.drop = static_cast<std::uint16_t>(std::clamp<std::int64_t>(-added, 0, 65535));
    if (plan.bound <= kExactFloatBound) plan.factors = SeparateKernel(settings.kernel, plan.n);
    plan.cross = true;
    for (int i = 0; i < plan.n; ++i)
        for (int a = 0; a < plan.n; ++a)
            if (i != plan.h && a != plan.h && settings.kernel[i][a] != 0) plan.cross = false;
    return plan;
}

// The window's source rows (lowest buffer row first) and the destination bytes [begin, end).
struct RowJob {
    const std::uint8_t* rows[5];
    std::uint8_t* destination;
    std::size_t begin, end;
};

void ConvolveRowPlain(const Plan& plan, const RowJob& job) {
    for (std::size_t j = job.begin; j < job.end; ++j) {
        std::uint32_t sum = 0;
        for (int i = 0; i < plan.n; ++i)
            for (int a = 0; a < plan.n; ++a)
                sum += job.rows[i][static_cast<std::ptrdiff_t>(j) + 3 * (a - plan.h)] *
                       static_cast<std::uint32_t>(plan.kernel[i][a]);
        long long v = static_cast<long long>(static_cast<std::int32_t>(sum)) / plan.scale + plan.offset;
        job.destination[j] = static_cast<std::uint8_t>(std::clamp<long long>(v, 0, 255));
    }
}

void ConvolveRowsPlain(const Plan& plan, ConstPixelPlane source, PixelPlane destination, int begin, int end) {
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(source.width);
    const std::size_t frame = 3 * static_cast<std::size_t>(plan.h);
    for (int row = begin; row < end; ++row) {
        RowJob job{{}, destination.bufferRow(row), frame, rowBytes - frame};
        for (int i = 0; i < plan.n; ++i) job.rows[i] = source.bufferRow(row - plan.h + i);
        ConvolveRowPlain(plan, job);
    }
}

// The plan's figures that the finishing steps use, copied out of the plan: the destination bytes
// are written through a byte pointer, which could alias the plan, so its fields would be read
// again at every step; a local copy whose address never escapes stays in registers.
struct Finishing {
    float reciprocal, scale;
    std::int32_t offset, lowest;
    std::uint32_t multiplier;
    int shift;
    std::uint16_t lift, drop;
    // kSignedShift: the sum is (acc + lowest) in signed 16 bits; negative sums get scale - 1
    // added before the arithmetic shift, which then truncates toward zero; the quotient clamped
    // to [-offset, 255 - offset] plus the offset is the level.
    std::int16_t signedLowest, roundUp, below, above, signedOffset;
};

Finishing MakeFinishing(const Plan& plan) {
    const bool signedShift = plan.finish == Finish::kSignedShift;
    return {plan.reciprocal,
            static_cast<float>(plan.scale),
            std::clamp(plan.offset, -kOffsetLimit, kOffsetLimit),
            static_cast<std::int32_t>(plan.lowest),
            plan.multiplier,
            plan.shift,
            plan.lift,
            plan.drop,
            static_cast<std::int16_t>(signedShift ? plan.lowest : 0),
            static_cast<std::int16_t>(signedShift ? plan.scale - 1 : 0),
            static_cast<std::int16_t>(signedShift ? -plan.offset : 0),
            static_cast<std::int16_t>(signedShift ? 255 - plan.offset : 0),
            static_cast<std::int16_t>(signedShift ? plan.offset : 0)};
}

// Quotient, offset and clamp of R/4 exact sums; stores R/4 bytes.
template <class G, Finish F>
KOVIS_INLINE void FinishWide(const Finishing& f, typename G::I32 sum, std::uint8_t* out) {
    using I32 = typename G::I32;
    using F32 = typename G::F32;
    I32 q;
    if constexpr (F == Finish::kReciprocal)
        q = __builtin_convertvector(__builtin_convertvector(sum, F32) * f.reciprocal, I32);
    else if constexpr (F == Finish::kExact)
        q = __builtin_convertvector(__builtin_convertvector(sum, F32) / f.scale, I32);
    else
        q = sum;
    I32 v = simd::Min(simd::Max(q + f.offset, I32{}), I32{} + 255);
    auto levels = __builtin_convertvector(__builtin_convertvector(v, typename G::I16Half), typename G::U8Quarter);
    simd::Store(out, levels);
}

// Quotient, offset and clamp of R/2 sums held in 16-bit lanes as sum - lowest; stores R/2 bytes.
template <class G, Finish F>
KOVIS_INLINE void FinishNarrow(const Finishing& f, typename G::U16 acc, std::uint8_t* out) {
    using U16 = typename G::U16;
    constexpr int kLanes = G::kBytes / 2;
    if constexpr (F == Finish::kReciprocal) {
        auto low = simd::LowHalf(acc, std::make_index_sequence<kLanes / 2>());
        auto high = simd::HighHalf(acc, std::make_index_sequence<kLanes / 2>());
        FinishWide<G, F>(f, __builtin_convertvector(low, typename G::I32) + f.lowest, out);
        FinishWide<G, F>(f, __builtin_convertvector(high, typename G::I32) + f.lowest, out + kLanes / 2);
    } else if constexpr (F == Finish::kSignedShift) {
        using I16 = typename G::I16;
        // The sum is formed in unsigned lanes (wrapping) and only then read as signed.
        const I16 sum = __builtin_bit_cast(I16, acc + static_cast<std::uint16_t>(f.signedLowest));
        const I16 q = (sum + ((sum >> 15) & f.roundUp)) >> f.shift;
        const I16 v = simd::Min(simd::Max(q, I16{} + f.below), I16{} + f.above) + f.signedOffset;
        simd::Store(out, __builtin_convertvector(v, typename G::U8Half));
    } else {
        U16 q;
        if constexpr (F == Finish::kShift) {
            q = acc >> f.shift;
        } else if constexpr (F == Finish::kMultiply) {
            using U32 = typename G::U32;
            auto low = __builtin_convertvector(simd::LowHalf(acc, std::make_index_sequence<kLanes / 2>()), U32);
            auto high = __builtin_convertvector(simd::HighHalf(acc, std::make_index_sequence<kLanes / 2>()), U32);
            auto lowQ = __builtin_convertvector((low * f.multiplier) >> f.shift, typename G::U16Half);
            auto highQ = __builtin_convertvector((high * f.multiplier) >> f.shift, typename G::U16Half);
            q = simd::Concatenate(lowQ, highQ, std::make_index_sequence<kLanes>());
        } else {
            q = acc;
        }
        const U16 drop = U16{} + f.drop, lift = U16{} + f.lift;
        U16 v = simd::Min(q - simd::Min(q, drop), U16{} + 255 - lift) + lift;
        simd::Store(out, __builtin_convertvector(v, typename G::U8Half));
    }
}

// Whether weight (i, a) of an N x N window takes part in the sum: a cross-shaped kernel has none
// off the middle row and column.
template <int N, bool Cross>
constexpr bool Taken(int i, int a) {
    return !Cross || i == N / 2 || a == N / 2;
}

// Rows widened to 16-bit lanes: one step computes R/2 destination bytes.
template <class G, int N, Finish F, bool Cross>
KOVIS_INLINE void ConvolveRowNarrow(const Plan& plan, const std::uint16_t* const* rows, const RowJob& job) {
    using U16 = typename G::U16;
    constexpr int kLanes = G::kBytes / 2;
    constexpr int h = N / 2;
    U16 weight[N][N] = {};
    for (int i = 0; i < N; ++i)
        for (int a = 0; a < N; ++a) weight[i][a] = U16{} + static_cast<std::uint16_t>(plan.kernel[i][a]);
    // Start each sum at minus the lowest possible sum, so that it ends in 0..65535.
    const U16 start = U16{} + static_cast<std::uint16_t>(-plan.lowest);
    const Finishing finishing = MakeFinishing(plan);
    bool done = simd::ForEachStep<kLanes>(job.begin, job.end, [&](std::size_t j) KOVIS_INLINE_LAMBDA {
        U16 acc = start;
        for (int i = 0; i < N; ++i)
            for (int a = 0; a < N; ++a) {
                if (!Taken<N, Cross>(i, a)) continue;
                U16 samples;
                std::memcpy(&samples, rows[i] + j + 3 * (a - h), sizeof samples);
                acc += samples * weight[i][a];
            }
        FinishNarrow<G, F>(finishing, acc, job.destination + j);
    });
    if (!done) ConvolveRowPlain(plan, job);
}

// Rows widened to 32-bit lanes: one step computes R/4 destination bytes.
template <class G, int N, Finish F, bool Cross>
KOVIS_INLINE void ConvolveRowWide(const Plan& plan, const std::int32_t* const* rows, const RowJob& job) {
    using I32 = typename G::I32;
    constexpr int kLanes = G::kBytes / 4;
    constexpr int h = N / 2;
    I32 weight[N][N] = {};
    for (int i = 0; i < N; ++i)
        for (int a = 0; a < N; ++a) weight[i][a] = I32{} + plan.kernel[i][a];
    const Finishing finishing = MakeFinishing(plan);
    bool done = simd::ForEachStep<kLanes>(job.begin, job.end, [&](std::size_t j) KOVIS_INLINE_LAMBDA {
        I32 acc = {};
        for (int i = 0; i < N; ++i)
            for (int a = 0; a < N; ++a) {
                if (!Taken<N, Cross>(i, a)) continue;
                I32 samples;
                std::memcpy(&samples, rows[i] + j + 3 * (a - h), sizeof samples);
                acc += samples * weight[i][a];
            }
        FinishWide<G, F>(finishing, acc, job.destination + j);
    });
    if (!done) ConvolveRowPlain(plan, job);
}

// Widens the bytes at `source` into one vector of T lanes.
template <class G, class T>
KOVIS_INLINE auto Widen(const std::uint8_t* source) {
    if constexpr (sizeof(T) == 2 && G::kBytes >= 32) {
        const auto bytes = simd::ZeroExtendBytes(simd::Load<typename G::U8Half>(source),
                                                 std::make_index_sequence<G::kBytes>());
        return __builtin_bit_cast(typename G::U16, bytes);
    } else if constexpr (sizeof(T) == 2) {
        return __builtin_convertvector(simd::Load<typename G::U8Half>(source), typename G::U16);
    } else {
        auto half = __builtin_convertvector(simd::Load<typename G::U8Quarter>(source), typename G::I16Half);
        return __builtin_convertvector(half, typename G::I32);
    }
}

// Widens one source row of `count` bytes into lanes of T, fetching the row at `ahead` into the
// cache meanwhile (the memory's own prefetching does not run far enough ahead on large pictures).
template <class G, class T>
KOVIS_INLINE void WidenRow(const std::uint8_t* source, T* out, std::size_t count, const std::uint8_t* ahead) {
    constexpr std::size_t kLanes = G::kBytes / sizeof(T);
    bool done = simd::ForEachStep<kLanes>(0, count, [&](std::size_t j) KOVIS_INLINE_LAMBDA {
        __builtin_prefetch(ahead + j);
        auto w = Widen<G, T>(source + j);
        std::memcpy(out + j, &w, sizeof w);
    });
    if (done) return;
    for (std::size_t j = 0; j < count; ++j) out[j] = source[j];
}

// The destination rows [begin, end) that have a full window, through a ring of widened rows.
template <class G, class T, int N, Finish F, bool Cross>
KOVIS_INLINE void ConvolveRowsDirect(const Plan& plan, ConstPixelPlane source, PixelPlane destination, int begin,
                                     int end) {
    constexpr int h = N / 2;
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(source.width);
    const std::size_t frame = 3 * h;
    std::unique_ptr<T[]> ring(new (std::nothrow) T[N * rowBytes]);
    if (!ring) {  // no memory for the widened rows: the plain path needs none
        ConvolveRowsPlain(plan, source, destination, begin, end);
        return;
    }
    auto slot = [&](int row) { return ring.get() + static_cast<std::size_t>(row % N) * rowBytes; };
    for (int row = begin - h; row < begin + h; ++row)
        WidenRow<G>(source.bufferRow(row), slot(row), rowBytes, source.bufferRow(row + 1));
    for (int row = begin; row < end; ++row) {
        WidenRow<G>(source.bufferRow(row + h), slot(row + h), rowBytes,
                    source.bufferRow(std::min(row + h + 1, source.height - 1)));
        const T* rows[N];
        RowJob job{{}, destination.bufferRow(row), frame, rowBytes - frame};
        for (int i = 0; i < N; ++i) {
            rows[i] = slot(row - h + i);
            job.rows[i] = source.bufferRow(row - h + i);
        }
        if constexpr (sizeof(T) == 2)
            ConvolveRowNarrow<G, N, F, Cross>(plan, rows, job);
        else
            ConvolveRowWide<G, N, F, Cross>(plan, rows, job);
    }
}

// Destination bytes per strip of a separable pass: the strip's column sums (at most 8 KiB of
// them, plus the window's margins) stay in the first-level cache between the two passes.
constexpr std::size_t kStripBytes = 2048;

// How a pass applies its n weights: one by one; in mirrored pairs (w[i] = w[n-1-i]), which
// halves the multiplications; or in mirrored pairs whose outermost weight is 1 and takes none.
// Most smoothing kernels (means, binomials) are mirrored with unit ends. Sums modulo 2^16 or
// 2^32 do not depend on the grouping.
enum class Weights { kEach, kMirrored, kMirroredUnitEnds };

Weights Classify(const std::array<std::int32_t, 5>& column, const std::array<std::int32_t, 5>& row, int n) {
    for (int i = 0; i < n / 2; ++i) {
        const auto a = static_cast<std::size_t>(i), b = static_cast<std::size_t>(n - 1 - i);
        if (column[a] != column[b] || row[a] != row[b]) return Weights::kEach;
    }
    return column[0] == 1 && row[0] == 1 ? Weights::kMirroredUnitEnds : Weights::kMirrored;
}

// The weighted sum of sample(0) .. sample(N-1).
template <Weights W, int N, class V, class Sample>
KOVIS_INLINE V WeightedSum(const V* weight, Sample sample) {
    if constexpr (W == Weights::kEach) {
        V acc = weight[0] * sample(0);
        for (int i = 1; i < N; ++i) acc += weight[i] * sample(i);
        return acc;
    } else {
        constexpr int h = N / 2;
        V acc = weight[h] * sample(h);
        for (int i = 0; i < h; ++i) {
            const V pair = sample(i) + sample(N - 1 - i);
            if (W == Weights::kMirroredUnitEnds && i == 0)
                acc += pair;
            else
                acc += weight[i] * pair;
        }
        return acc;
    }
}

// The destination rows [begin, end) of a separable kernel, in strips of each row: first the sums
// down the columns of the window's rows (with the column weights), then the sums along the strip
// of those (with the row weights).
template <class G, class T, int N, Finish F, Weights W>
KOVIS_INLINE void SeparableRows(const Plan& plan, ConstPixelPlane source, PixelPlane destination, int begin, int end) {
    using V = decltype(Widen<G, T>(nullptr));
    constexpr std::size_t kLanes = G::kBytes / sizeof(T);
    constexpr int h = N / 2;
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(source.width);
    constexpr std::size_t frame = 3 * h;
    const std::size_t interior = rowBytes - 2 * frame;
    // Strips of equal width, each at least one step wide when the interior is.
    const std::size_t strips = (interior + kStripBytes - 1) / kStripBytes;
    V column[N], row[N];
    for (int i = 0; i < N; ++i) {
        column[i] = V{} + static_cast<T>(plan.factors->column[static_cast<std::size_t>(i)]);
        row[i] = V{} + static_cast<T>(plan.factors->row[static_cast<std::size_t>(i)]);
    }
    // A 16-bit sum starts at minus the lowest possible sum, so that it ends in 0..65535.
    const V start = V{} + static_cast<T>(sizeof(T) == 2 ? -plan.lowest : 0);
    const Finishing finishing = MakeFinishing(plan);
    T sums[kStripBytes + 2 * frame];
    for (int r = begin; r < end; ++r) {
        RowJob job{{}, destination.bufferRow(r), frame, rowBytes - frame};
        for (int i = 0; i < N; ++i) job.rows[i] = source.bufferRow(r - h + i);
        const std::uint8_t* ahead = source.bufferRow(std::min(r + h + 1, source.height - 1));
        if (interior < kLanes) {
            ConvolveRowPlain(plan, job);
            continue;
        }
        for (std::size_t k = 0; k < strips; ++k) {
            const std::size_t first = frame + interior * k / strips, last = frame + interior * (k + 1) / strips;
            const std::size_t base = first - frame;  // the first column the strip's window covers
            simd::ForEachStep<kLanes>(base, last + frame, [&](std::size_t j) KOVIS_INLINE_LAMBDA {
                __builtin_prefetch(ahead + j);  // the row the next destination row adds
                const V acc = WeightedSum<W, N>(column, [&](int i) KOVIS_INLINE_LAMBDA {
                    return Widen<G, T>(job.rows[i] + j);
                });
                std::memcpy(sums + (j - base), &acc, sizeof acc);
            });
            simd::ForEachStep<kLanes>(first, last, [&](std::size_t j) KOVIS_INLINE_LAMBDA {
                const V acc = start + WeightedSum<W, N>(row, [&](int a) KOVIS_INLINE_LAMBDA {
                    V s;
                    std::memcpy(&s, sums + (j - first) + 3 * a, sizeof s);
                    return s;
                });
                if constexpr (sizeof(T) == 2)
                    FinishNarrow<G, F>(finishing, acc, job.destination + j);
                else
                    FinishWide<G, F>(finishing, acc, job.destination + j);
            });
        }
    }
}

template <class G, class T, int N, Finish F>
KOVIS_INLINE void ConvolveRowsSeparable(const Plan& plan, ConstPixelPlane source, PixelPlane destination, int begin,
                                        int end) {
    // 32-bit sums are rare (large weights): they take the general grouping only.
    const Weights weights = sizeof(T) == 2 ? Classify(plan.factors->column, plan.factors->row, N) : Weights::kEach;
    if (weights == Weights::kMirroredUnitEnds)
        SeparableRows<G, T, N, F, Weights::kMirroredUnitEnds>(plan, source, destination, begin, end);
    else if (weights == Weights::kMirrored)
        SeparableRows<G, T, N, F, Weights::kMirrored>(plan, source, destination, begin, end);
    else
        SeparableRows<G, T, N, F, Weights::kEach>(plan, source, destination, begin, end);
}

template <class G, class T, int N, Finish F>
KOVIS_INLINE void ConvolveRowsVector(const Plan& plan, ConstPixelPlane source, PixelPlane destination, int begin,
                                     int end) {
    if (plan.factors)
        ConvolveRowsSeparable<G, T, N, F>(plan, source, destination, begin, end);
    else if (plan.cross)
        ConvolveRowsDirect<G, T, N, F, true>(plan, source, destination, begin, end);
    else
        ConvolveRowsDirect<G, T, N, F, false>(plan, source, destination, begin, end);
}

using RowsFunction = void (*)(const Plan&, ConstPixelPlane, PixelPlane, int, int);

// The instantiation for the plan's lanes and finish; `instantiate` returns one for <T, N, F>.
template <int N>
KOVIS_INLINE RowsFunction PickFinish(const Plan& plan, auto instantiate) {
    if (plan.bound <= kSixteenBitSpan) {
        switch (plan.finish) {
            case Finish::kClampOnly: return instantiate.template operator()<std::uint16_t, N, Finish::kClampOnly>();
            case Finish::kShift: return instantiate.template operator()<std::uint16_t, N, Finish::kShift>();
            case Finish::kMultiply: return instantiate.template operator()<std::uint16_t, N, Finish::kMultiply>();
            case Finish::kSignedShift: return instantiate.template operator()<std::uint16_t, N, Finish::kSignedShift>();
            default: return instantiate.template operator()<std::uint16_t, N, Finish::kReciprocal>();
        }
    }
    if (plan.finish == Finish::kClampOnly) return instantiate.template operator()<std::int32_t, N, Finish::kClampOnly>();
    if (plan.finish == Finish::kReciprocal)
        return instantiate.template operator()<std::int32_t, N, Finish::kReciprocal>();
    return instantiate.template operator()<std::int32_t, N, Finish::kExact>();
}

#if defined(KOVIS_X86_VECTORS)
#define KOVIS_CONVOLVE_ROWS(name, isa, bytes)                                                                \
    template <class T, int N, Finish F>                                                                      \
    KOVIS_TARGET(isa) void name(const Plan& plan, ConstPixelPlane source, PixelPlane destination, int begin, \
                                int end) {                                                                   \
        ConvolveRowsVector<simd::Registers<bytes>, T, N, F>(plan, source, destination, begin, end);          \
    }
KOVIS_CONVOLVE_ROWS(ConvolveRowsAvx512, "avx512bw", 64)
KOVIS_CONVOLVE_ROWS(ConvolveRowsAvx2, "avx2", 32)
#undef KOVIS_CONVOLVE_ROWS
#endif

#if defined(KOVIS_VECTOR_PATHS)
template <class T, int N, Finish F>
void ConvolveRowsBase(const Plan& plan, ConstPixelPlane source, PixelPlane destination, int begin, int end) {
    ConvolveRowsVector<simd::Registers<16>, T, N, F>(plan, source, destination, begin, end);
}

template <int N>
RowsFunction PickForWindow(const Plan& plan, int bytes) {
#if defined(KOVIS_X86_VECTORS)
    if (bytes == 64)
        return PickFinish<N>(plan, []<class T, int M, Finish F>() -> RowsFunction { return ConvolveRowsAvx512<T, M, F>; });
    if (bytes == 32)
        return PickFinish<N>(plan, []<class T, int M, Finish F>() -> RowsFunction { return ConvolveRowsAvx2<T, M, F>; });
#endif
    return PickFinish<N>(plan, []<class T, int M, Finish F>() -> RowsFunction { return ConvolveRowsBase<T, M, F>; });
}

#endif

RowsFunction PickRowsFunction(const Plan& plan, const KernelPolicy& policy) {
    int bytes = simd::PickVectorBytes(policy.vectorBytes);
    if (bytes == 0 || plan.bound > kExactFloatBound) return ConvolveRowsPlain;
#if defined(KOVIS_VECTOR_PATHS)
    return plan.n == 3 ? PickForWindow<3>(plan, bytes) : PickForWindow<5>(plan, bytes);
#else
    return ConvolveRowsPlain;
#endif
}

}  // namespace

void Convolve(ConstPixelPlane source, PixelPlane destination, const FilterSettings& settings,
              const KernelPolicy& policy) {
    RequireSameShape(source, destination);
    const Plan plan = MakePlan(settings);
    const int h = plan.h;
    const int width = source.width, height = source.width > 0 ? source.height : 0;
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(width);
    const bool hasInterior = width > 2 * h && height > 2 * h;
    const RowsFunction convolveRows = PickRowsFunction(plan, policy);
    ForEachRowBlock(height, rowBytes * static_cast<std::size_t>(plan.n * plan.n), policy, [&](int begin, int end) {
        // The frame: whole lines at the top and bottom, h pixels at each end of the other lines.
        int first = hasInterior ? std::max(begin, h) : end, last = hasInterior ? std::min(end, height - h) : end;
        for (int row = begin; row < end; ++row) {
            const std::uint8_t* from = source.bufferRow(row);
            std::uint8_t* to = destination.bufferRow(row);
            if (row < first || row >= last) {
                std::memcpy(to, from, rowBytes);
            } else {
                std::size_t frame = 3 * static_cast<std::size_t>(h);
                std::memcpy(to, from, frame);
                std::memcpy(to + rowBytes - frame, from + rowBytes - frame, frame);
            }
        }
        if (first < last) convolveRows(plan, source, destination, first, last);
    });
}

}  // namespace kovis
