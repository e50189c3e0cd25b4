#include "core/parallel/VectorWidth.h"

namespace kovis::simd {
namespace {

[[maybe_unused]] int WidestSupported() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    // 512-bit steps: byte and word lanes (BW), and comparisons of 64-bit lanes made into vectors
    // (DQ); every processor with the one has the other.
    if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq")) return 64;
    if (__builtin_cpu_supports("avx2")) return 32;
#endif
    return 16;  // the base vectors every target of GCC's generic vector types runs
}

}  // namespace

#if !defined(KOVIS_PLAIN_KERNELS)
int PickVectorBytes(int cap) {
    static const int widest = WidestSupported();
    if (cap <= 0) return 0;
    // A cap of 40 on a 64-byte machine gives 32; a cap of 1 to 15 still gives 16.
    int bytes = widest;
    while (bytes > 16 && bytes > cap) bytes /= 2;
    return bytes;
}
#endif

bool HasBytePermute() {
#if defined(__x86_64__) && !defined(KOVIS_PLAIN_KERNELS)
    static const bool has = [] {
        __builtin_cpu_init();
        // The lookup needs both: VBMI for the byte permutes, BW for the byte masks.
        return __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512bw");
    }();
    return has;
#else
    return false;
#endif
}

}  // namespace kovis::simd
