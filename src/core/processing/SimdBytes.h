#pragma once
// Fixed-width vectors for the kernels' fast paths, written once with GCC's generic vector types and
// compiled for several instruction sets. A row function is a template over `Lanes<N>` (N bytes a
// step) that is inlined into one small wrapper per instruction set; `PickVectorBytes` chooses the
// widest wrapper this processor runs.
#include <cstddef>
#include <cstdint>
#include <cstring>

// Every function that takes or returns these vectors is always inlined, so that it is compiled for
// the instruction set of the function it ends up in: the vectors never cross a call.
#pragma GCC diagnostic ignored "-Wpsabi"

#if defined(__x86_64__) || defined(__i386__)
#define KOVIS_TARGET(isa) __attribute__((target(isa)))
#else
#define KOVIS_TARGET(isa)
#endif
#define KOVIS_INLINE inline __attribute__((always_inline))
// A lambda body that must be compiled for the instruction set of the function it is used in.
#define KOVIS_INLINE_LAMBDA __attribute__((always_inline))

namespace kovis::simd {

template <int N>
struct Lanes {
    static constexpr std::size_t kBytes = N;
    typedef std::uint8_t U8 __attribute__((vector_size(N)));
    typedef std::int16_t I16 __attribute__((vector_size(2 * N)));
    typedef std::int32_t I32 __attribute__((vector_size(4 * N)));
    typedef float F32 __attribute__((vector_size(4 * N)));
};

template <class V>
KOVIS_INLINE V Load(const std::uint8_t* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class V>
KOVIS_INLINE void Store(std::uint8_t* p, V v) {
    std::memcpy(p, &v, sizeof v);
}
template <class V>
KOVIS_INLINE V Min(V a, V b) {
    return a < b ? a : b;
}
template <class V>
KOVIS_INLINE V Max(V a, V b) {
    return a < b ? b : a;
}

// Runs step(j) for j = begin, begin + N, ... over [begin, end), the last step moved back so that it
// ends at `end` (it overlaps the one before; the kernels write pure functions of their sources, so
// an overlap writes the same bytes twice). Returns false, doing nothing, when the span is
// shorter than one step.
template <std::size_t N, class Step>
KOVIS_INLINE bool ForEachStep(std::size_t begin, std::size_t end, Step step) {
    if (end < begin + N) return false;
    for (std::size_t j = begin;; j += N) {
        if (j + N > end) j = end - N;
        step(j);
        if (j + N == end) return true;
    }
}

// The widest vector (in bytes: 64, 32 or 16) that this processor runs and `cap` allows; 0 when
// `cap` is 0 (the plain path).
int PickVectorBytes(int cap);

}  // namespace kovis::simd
