#pragma once
// Which vector width a kernel's fast path may use: the processor's widest, capped by the kernel
// policy. A build with KOVIS_PLAIN_KERNELS has no vector paths at all: every kernel runs its plain
// path, so the portable code is what the tests check.

namespace kovis::simd {

#if defined(KOVIS_PLAIN_KERNELS)
inline constexpr bool kVectorPaths = false;
// Always 0 (the plain path); inline so that the fast paths drop out of the build.
constexpr int PickVectorBytes(int) { return 0; }
#else
inline constexpr bool kVectorPaths = true;
// The widest vector (in bytes: 64, 32 or 16) that this processor runs and `cap` allows; 0 when
// `cap` is 0 (the plain path).
int PickVectorBytes(int cap);
#endif

// True when 64-byte steps may also permute bytes across the whole register (AVX-512 VBMI), which
// turns a 256-entry table lookup into four register permutes.
bool HasBytePermute();

}  // namespace kovis::simd
