// 3 x 3 median. Every byte of a row is a sample of its own channel and its horizontal neighbours
// lie 3 bytes away, so the three channels are filtered together, byte by byte. Each of the three
// columns of the window is sorted (lowest, middle, highest); the median of the nine values is then
// the median of (the largest lowest, the median of the middles, the smallest highest). This is
// the fifth smallest value, the same one the repeated removal of the largest and smallest finds.
#include "core/processing/MedianFilter.h"

#include <algorithm>
#include <cstring>

#include "core/parallel/Lanes.h"

namespace kovis {
namespace {

struct RowJob {
    const std::uint8_t* below;
    const std::uint8_t* centre;
    const std::uint8_t* above;
    std::uint8_t* destination;
    std::size_t begin, end;  // destination bytes to compute
};

template <class V>
KOVIS_INLINE void Sort3(V& a, V& b, V& c) {
    V low = simd::Min(a, b), high = simd::Max(a, b);
    a = simd::Min(low, c);
    V t = simd::Max(low, c);
    b = simd::Min(high, t);
    c = simd::Max(high, t);
}

template <class V>
KOVIS_INLINE V Median3(V a, V b, V c) {
    return simd::Max(simd::Min(a, b), simd::Min(simd::Max(a, b), c));
}

// The median of the window centred on byte j of the job's rows, for one byte or one vector.
template <class V, class LoadFn>
KOVIS_INLINE V MedianAt(const RowJob& job, std::size_t j, LoadFn load) {
    V lowL = load(job.below + j - 3), midL = load(job.centre + j - 3), highL = load(job.above + j - 3);
    V lowC = load(job.below + j), midC = load(job.centre + j), highC = load(job.above + j);
    V lowR = load(job.below + j + 3), midR = load(job.centre + j + 3), highR = load(job.above + j + 3);
    Sort3(lowL, midL, highL);
    Sort3(lowC, midC, highC);
    Sort3(lowR, midR, highR);
    V largestLow = simd::Max(simd::Max(lowL, lowC), lowR);
    V smallestHigh = simd::Min(simd::Min(highL, highC), highR);
    return Median3(largestLow, Median3(midL, midC, midR), smallestHigh);
}

void MedianRowPlain(const RowJob& job) {
    for (std::size_t j = job.begin; j < job.end; ++j)
        job.destination[j] = MedianAt<std::uint8_t>(job, j, [](const std::uint8_t* p) KOVIS_INLINE_LAMBDA { return *p; });
}

template <class L>
KOVIS_INLINE void MedianRowVector(const RowJob& job) {
    using U8 = typename L::U8;
    bool done = simd::ForEachStep<L::kBytes>(job.begin, job.end, [&](std::size_t j) KOVIS_INLINE_LAMBDA {
        auto load = [](const std::uint8_t* p) KOVIS_INLINE_LAMBDA { return simd::Load<U8>(p); };
        simd::Store(job.destination + j, MedianAt<U8>(job, j, load));
    });
    if (!done) MedianRowPlain(job);
}

using RowFunction = void (*)(const RowJob&);

#if defined(KOVIS_X86_VECTORS)
KOVIS_TARGET("avx512bw") void MedianRowAvx512(const RowJob& job) { MedianRowVector<simd::Lanes<64>>(job); }
KOVIS_TARGET("avx2") void MedianRowAvx2(const RowJob& job) { MedianRowVector<simd::Lanes<32>>(job); }
#endif
#if defined(KOVIS_VECTOR_PATHS)
void MedianRowBase(const RowJob& job) { MedianRowVector<simd::Lanes<16>>(job); }
#endif

RowFunction PickRowFunction(const KernelPolicy& policy) {
    switch (simd::PickVectorBytes(policy.vectorBytes)) {
#if defined(KOVIS_X86_VECTORS)
        case 64: return MedianRowAvx512;
        case 32: return MedianRowAvx2;
#endif
#if defined(KOVIS_VECTOR_PATHS)
        case 16: return MedianRowBase;
#endif
        default: return MedianRowPlain;
    }
}

}  // namespace

void MedianFilter(ConstPixelPlane source, PixelPlane destination, const KernelPolicy& policy) {
    RequireSameShape(source, destination);
    const RowFunction medianRow = PickRowFunction(policy);
    const int width = source.width, height = source.width > 0 ? source.height : 0;
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(width);
    const bool hasInterior = width > 2 && height > 2;
    ForEachRowBlock(height, rowBytes * 4, policy, [&](int begin, int end) {
        for (int row = begin; row < end; ++row) {
            const std::uint8_t* centre = source.bufferRow(row);
            std::uint8_t* out = destination.bufferRow(row);
            if (!hasInterior || row == 0 || row == height - 1) {
                std::memcpy(out, centre, rowBytes);
                continue;
            }
            std::memcpy(out, centre, 3);
            std::memcpy(out + rowBytes - 3, centre + rowBytes - 3, 3);
            medianRow({source.bufferRow(row - 1), centre, source.bufferRow(row + 1), out, 3, rowBytes - 3});
        }
    });
}

}  // namespace kovis
