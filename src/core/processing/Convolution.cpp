// Integer convolution. The plain path follows the arithmetic literally: a wrapping 32-bit sum, then
// a 64-bit division and offset. The vector path is taken when every sum provably stays below 2^24
// in magnitude, and is exact by construction:
// - Each source row is widened once into a row of 16-bit (or 32-bit) lanes that the window's
//   rows share. When all sums lie in a span of at most 65535 (255 x the sum of |weights| <= 65535),
//   16-bit lanes wrapping modulo 2^16 hold the sum exactly once it is offset by the lowest possible
//   sum; otherwise 32-bit lanes are used.
// - The quotient: for |sum| < 2^19, trunc(sum x r) with r = 1/scale enlarged by 2^-20 (rounded to
//   single precision) is never below |sum/scale| and stays below it by less than 1/|scale|, the
//   least distance from a non-integral quotient to the next integer, so it truncates to the exact
//   quotient. Larger sums (below 2^24) use a single-precision division, whose rounding error is
//   below 1/|scale| as well.
#include "core/processing/Convolution.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "core/parallel/Lanes.h"

namespace kovis {
namespace {

constexpr std::int64_t kExactFloatBound = (1 << 24) - 1;
constexpr std::int64_t kReciprocalBound = (1 << 19) - 1;
constexpr std::int64_t kSixteenBitSpan = 65535;
constexpr std::int32_t kOffsetLimit = 1 << 25;  // beyond it every result clamps the same way

enum class Division { kNone, kReciprocal, kExact };

struct Plan {
    int h = 1, n = 3;
    FilterKernel kernel{};
    std::int32_t scale = 1;  // never 0
    std::int32_t offset = 0;
    std::int64_t lowest = 0;  // the least possible sum: 255 x the sum of the negative weights
    std::int64_t bound = 0;   // 255 x the sum of |weights|: every sum lies within +/- bound
    Division division = Division::kNone;
    float reciprocal = 1;
};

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
    if (plan.scale == 1)
        plan.division = Division::kNone;
    else if (plan.bound <= kReciprocalBound)
        plan.division = Division::kReciprocal;
    else
        plan.division = Division::kExact;
    plan.reciprocal = static_cast<float>(1.0 / plan.scale * (1.0 + 0x1p-20));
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

// Quotient, offset and clamp of R/4 exact sums; stores R/4 bytes.
template <class G, Division D>
KOVIS_INLINE void Finish(const Plan& plan, typename G::I32 sum, std::uint8_t* out) {
    using I32 = typename G::I32;
    using F32 = typename G::F32;
    I32 q;
    if constexpr (D == Division::kNone)
        q = sum;
    else if constexpr (D == Division::kReciprocal)
        q = __builtin_convertvector(__builtin_convertvector(sum, F32) * plan.reciprocal, I32);
    else
        q = __builtin_convertvector(__builtin_convertvector(sum, F32) / static_cast<float>(plan.scale), I32);
    const std::int32_t offset = std::clamp(plan.offset, -kOffsetLimit, kOffsetLimit);
    I32 v = simd::Min(simd::Max(q + offset, I32{}), I32{} + 255);
    auto levels = __builtin_convertvector(__builtin_convertvector(v, typename G::I16Half), typename G::U8Quarter);
    simd::Store(out, levels);
}

// Rows widened to 16-bit lanes: one step computes R/2 destination bytes.
template <class G, int N, Division D>
KOVIS_INLINE void ConvolveRowNarrow(const Plan& plan, const std::uint16_t* const* rows, const RowJob& job) {
    using U16 = typename G::U16;
    constexpr int kLanes = G::kBytes / 2;
    constexpr int h = N / 2;
    U16 weight[N][N] = {};
    for (int i = 0; i < N; ++i)
        for (int a = 0; a < N; ++a) weight[i][a] = U16{} + static_cast<std::uint16_t>(plan.kernel[i][a]);
    // Start each sum at minus the lowest possible sum, so that it ends in 0..65535.
    const U16 start = U16{} + static_cast<std::uint16_t>(-plan.lowest);
    const std::int32_t lowest = static_cast<std::int32_t>(plan.lowest);
    bool done = simd::ForEachStep<kLanes>(job.begin, job.end, [&](std::size_t j) KOVIS_INLINE_LAMBDA {
        U16 acc = start;
        for (int i = 0; i < N; ++i)
            for (int a = 0; a < N; ++a) {
                U16 samples;
                std::memcpy(&samples, rows[i] + j + 3 * (a - h), sizeof samples);
                acc += samples * weight[i][a];
            }
        auto low = simd::LowHalf(acc, std::make_index_sequence<kLanes / 2>());
        auto high = simd::HighHalf(acc, std::make_index_sequence<kLanes / 2>());
        Finish<G, D>(plan, __builtin_convertvector(low, typename G::I32) + lowest, job.destination + j);
        Finish<G, D>(plan, __builtin_convertvector(high, typename G::I32) + lowest, job.destination + j + kLanes / 2);
    });
    if (!done) ConvolveRowPlain(plan, job);
}

// Rows widened to 32-bit lanes: one step computes R/4 destination bytes.
template <class G, int N, Division D>
KOVIS_INLINE void ConvolveRowWide(const Plan& plan, const std::int32_t* const* rows, const RowJob& job) {
    using I32 = typename G::I32;
    constexpr int kLanes = G::kBytes / 4;
    constexpr int h = N / 2;
    I32 weight[N][N] = {};
    for (int i = 0; i < N; ++i)
        for (int a = 0; a < N; ++a) weight[i][a] = I32{} + plan.kernel[i][a];
    bool done = simd::ForEachStep<kLanes>(job.begin, job.end, [&](std::size_t j) KOVIS_INLINE_LAMBDA {
        I32 acc = {};
        for (int i = 0; i < N; ++i)
            for (int a = 0; a < N; ++a) {
                I32 samples;
                std::memcpy(&samples, rows[i] + j + 3 * (a - h), sizeof samples);
                acc += samples * weight[i][a];
            }
        Finish<G, D>(plan, acc, job.destination + j);
    });
    if (!done) ConvolveRowPlain(plan, job);
}

// Widens one source row of `count` bytes into lanes of T.
template <class G, class T>
KOVIS_INLINE void WidenRow(const std::uint8_t* source, T* out, std::size_t count) {
    if constexpr (sizeof(T) == 2) {
        typedef T Wide __attribute__((vector_size(G::kBytes)));
        bool done = simd::ForEachStep<G::kBytes / 2>(0, count, [&](std::size_t j) KOVIS_INLINE_LAMBDA {
            Wide w = __builtin_convertvector(simd::Load<typename G::U8Half>(source + j), Wide);
            std::memcpy(out + j, &w, sizeof w);
        });
        if (done) return;
    } else {
        bool done = simd::ForEachStep<G::kBytes / 4>(0, count, [&](std::size_t j) KOVIS_INLINE_LAMBDA {
            auto half = __builtin_convertvector(simd::Load<typename G::U8Quarter>(source + j), typename G::I16Half);
            typename G::I32 w = __builtin_convertvector(half, typename G::I32);
            std::memcpy(out + j, &w, sizeof w);
        });
        if (done) return;
    }
    for (std::size_t j = 0; j < count; ++j) out[j] = source[j];
}

// The destination rows [begin, end) that have a full window, through a ring of widened rows.
template <class G, class T, int N, Division D>
KOVIS_INLINE void ConvolveRowsVector(const Plan& plan, ConstPixelPlane source, PixelPlane destination, int begin,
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
    for (int row = begin - h; row < begin + h; ++row) WidenRow<G>(source.bufferRow(row), slot(row), rowBytes);
    for (int row = begin; row < end; ++row) {
        WidenRow<G>(source.bufferRow(row + h), slot(row + h), rowBytes);
        const T* rows[N];
        RowJob job{{}, destination.bufferRow(row), frame, rowBytes - frame};
        for (int i = 0; i < N; ++i) {
            rows[i] = slot(row - h + i);
            job.rows[i] = source.bufferRow(row - h + i);
        }
        if constexpr (sizeof(T) == 2)
            ConvolveRowNarrow<G, N, D>(plan, rows, job);
        else
            ConvolveRowWide<G, N, D>(plan, rows, job);
    }
}

using RowsFunction = void (*)(const Plan&, ConstPixelPlane, PixelPlane, int, int);

template <class G, int N>
KOVIS_INLINE RowsFunction PickDivision(const Plan& plan, bool narrow, auto instantiate) {
    if (narrow) {
        if (plan.division == Division::kNone) return instantiate.template operator()<std::uint16_t, N, Division::kNone>();
        return instantiate.template operator()<std::uint16_t, N, Division::kReciprocal>();
    }
    if (plan.division == Division::kNone) return instantiate.template operator()<std::int32_t, N, Division::kNone>();
    if (plan.division == Division::kReciprocal)
        return instantiate.template operator()<std::int32_t, N, Division::kReciprocal>();
    return instantiate.template operator()<std::int32_t, N, Division::kExact>();
}

#if defined(KOVIS_X86_VECTORS)
#define KOVIS_CONVOLVE_ROWS(name, isa, bytes)                                                                \
    template <class T, int N, Division D>                                                                    \
    KOVIS_TARGET(isa) void name(const Plan& plan, ConstPixelPlane source, PixelPlane destination, int begin, \
                                int end) {                                                                   \
        ConvolveRowsVector<simd::Registers<bytes>, T, N, D>(plan, source, destination, begin, end);                     \
    }
KOVIS_CONVOLVE_ROWS(ConvolveRowsAvx512, "avx512bw", 64)
KOVIS_CONVOLVE_ROWS(ConvolveRowsAvx2, "avx2", 32)
#undef KOVIS_CONVOLVE_ROWS
#endif

#if defined(KOVIS_VECTOR_PATHS)
template <class T, int N, Division D>
void ConvolveRowsBase(const Plan& plan, ConstPixelPlane source, PixelPlane destination, int begin, int end) {
    ConvolveRowsVector<simd::Registers<16>, T, N, D>(plan, source, destination, begin, end);
}

template <int N>
RowsFunction PickForWindow(const Plan& plan, bool narrow, int bytes) {
#if defined(KOVIS_X86_VECTORS)
    if (bytes == 64)
        return PickDivision<simd::Registers<64>, N>(plan, narrow, []<class T, int M, Division D>() -> RowsFunction {
            return ConvolveRowsAvx512<T, M, D>;
        });
    if (bytes == 32)
        return PickDivision<simd::Registers<32>, N>(plan, narrow, []<class T, int M, Division D>() -> RowsFunction {
            return ConvolveRowsAvx2<T, M, D>;
        });
#endif
    return PickDivision<simd::Registers<16>, N>(plan, narrow, []<class T, int M, Division D>() -> RowsFunction {
        return ConvolveRowsBase<T, M, D>;
    });
}

#endif

RowsFunction PickRowsFunction(const Plan& plan, const KernelPolicy& policy) {
    int bytes = simd::PickVectorBytes(policy.vectorBytes);
    if (bytes == 0 || plan.bound > kExactFloatBound) return ConvolveRowsPlain;
#if defined(KOVIS_VECTOR_PATHS)
    bool narrow = plan.bound <= kSixteenBitSpan;
    return plan.n == 3 ? PickForWindow<3>(plan, narrow, bytes) : PickForWindow<5>(plan, narrow, bytes);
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
