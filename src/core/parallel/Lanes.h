#pragma once
// Fixed-width vectors for the kernels' fast paths, written once with GCC's generic vector types and
// compiled for several instruction sets. A row function is a template over `Lanes<N>` (N bytes a
// step) that is inlined into one small wrapper per instruction set; `PickVectorBytes` chooses the
// widest wrapper this processor runs. The wrappers for x86 instruction sets exist only where
// KOVIS_X86_VECTORS is defined, the portable 16-byte wrapper where KOVIS_VECTOR_PATHS is; a plain
// build (KOVIS_PLAIN_KERNELS) defines neither and has the plain paths only.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "core/parallel/VectorWidth.h"

#if !defined(KOVIS_PLAIN_KERNELS)
#define KOVIS_VECTOR_PATHS 1
#endif
#if !defined(KOVIS_PLAIN_KERNELS) && (defined(__x86_64__) || defined(__i386__))
#define KOVIS_X86_VECTORS 1
#include <immintrin.h>
#endif

// Every function that takes or returns these vectors is always inlined, so that it is compiled for
// the instruction set of the function it ends up in: the vectors never cross a call. GCC's notes
// on the calling convention of wide vectors therefore do not apply; the build silences them
// (-Wno-psabi) for the files that include this header, since a pragma cannot.

#if defined(KOVIS_X86_VECTORS)
#define KOVIS_TARGET(isa) __attribute__((target(isa)))
#else
#define KOVIS_TARGET(isa)
#endif
// A region of code compiled for an instruction set: every function defined between the two,
// helpers and templates included. For kernels whose helpers compare wide vectors: an
// always-inlined helper compiled for the base set has those comparisons lowered lane by lane
// before it is inlined into a wrapper of KOVIS_TARGET.
#define KOVIS_PRAGMA(text) _Pragma(#text)
#if defined(KOVIS_X86_VECTORS)
#define KOVIS_TARGET_REGION_BEGIN(isa) _Pragma("GCC push_options") KOVIS_PRAGMA(GCC target(isa))
#define KOVIS_TARGET_REGION_END _Pragma("GCC pop_options")
#else
#define KOVIS_TARGET_REGION_BEGIN(isa)
#define KOVIS_TARGET_REGION_END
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

// Vector types of R bytes each, whatever their lanes: R/2 bytes widen into R bytes of 16-bit lanes.
template <int R>
struct Registers {
    static constexpr int kBytes = R;
    typedef std::uint8_t U8Half __attribute__((vector_size(R / 2)));
    typedef std::uint8_t U8Quarter __attribute__((vector_size(R / 4)));
    typedef std::uint16_t U16 __attribute__((vector_size(R)));
    typedef std::uint16_t U16Half __attribute__((vector_size(R / 2)));
    typedef std::int16_t I16Half __attribute__((vector_size(R / 2)));
    typedef std::int16_t I16 __attribute__((vector_size(R)));
    typedef std::int32_t I32 __attribute__((vector_size(R)));
    typedef std::uint32_t U32 __attribute__((vector_size(R)));
    typedef float F32 __attribute__((vector_size(R)));
};

// A vector of N bytes. (A class member: GCC applies a vector size that depends on a template
// parameter there, not in a typedef inside a function template.)
template <std::size_t N>
struct ByteVector {
    typedef std::uint8_t Type __attribute__((vector_size(N)));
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

// The lower and the upper half of a vector's lanes (pass std::make_index_sequence<lanes / 2>).
template <class V, std::size_t... I>
KOVIS_INLINE auto LowHalf(V v, std::index_sequence<I...>) {
    return __builtin_shufflevector(v, v, I...);
}
template <class V, std::size_t... I>
KOVIS_INLINE auto HighHalf(V v, std::index_sequence<I...>) {
    return __builtin_shufflevector(v, v, (I + sizeof...(I))...);
}

// The lanes of `a` followed by those of `b` (pass std::make_index_sequence<2 x the lanes of a>()).
template <class V, std::size_t... I>
KOVIS_INLINE auto Concatenate(V a, V b, std::index_sequence<I...>) {
    return __builtin_shufflevector(a, b, I...);
}

// The bytes of `v` zero-extended to 16 bits (little-endian), as twice as many bytes; pass
// std::make_index_sequence<2 x the lanes of v>(). Compilers turn this shuffle into one widening
// load (vpmovzxbw) where a conversion of a half-register vector becomes three or four steps.
template <class V, std::size_t... I>
KOVIS_INLINE auto ZeroExtendBytes(V v, std::index_sequence<I...>) {
    constexpr std::size_t n = sizeof...(I) / 2;
    return __builtin_shufflevector(v, V{}, (I % 2 ? n : I / 2)...);
}

// The lowest byte of each 32-bit lane of `v` (little-endian: the lane's value when it is 0..255),
// as a vector of lanes/4 bytes; pass std::make_index_sequence<sizeof v / 4>(). A byte shuffle,
// which every instruction set does well, unlike a narrowing conversion.
template <class V, std::size_t... I>
KOVIS_INLINE auto LowBytesOf32(V v, std::index_sequence<I...>) {
    using Bytes = typename ByteVector<sizeof(V)>::Type;
    const Bytes bytes = __builtin_bit_cast(Bytes, v);
    return __builtin_shufflevector(bytes, bytes, (4 * I)...);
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

// Stores 16 bytes at a 16-byte aligned `p` past the cache, where the processor can (a picture far
// larger than the cache is not read back soon). `StreamFence` makes such stores visible before
// the rows are handed on; call it once after the last.
KOVIS_INLINE void StreamStore16(std::uint8_t* p, typename Lanes<16>::U8 v) {
#if defined(KOVIS_X86_VECTORS)
    _mm_stream_si128(reinterpret_cast<__m128i*>(p), __builtin_bit_cast(__m128i, v));
#else
    Store(p, v);
#endif
}
inline void StreamFence() {
#if defined(KOVIS_X86_VECTORS)
    _mm_sfence();
#endif
}

}  // namespace kovis::simd
