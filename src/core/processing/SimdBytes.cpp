/*
 * Finds the processor's vector width on first use, keeps it, and fits it to the caller's cap.
 */
#include "core/processing/SimdBytes.h"

namespace kovis::simd {
namespace {

int WidestSupported() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512bw")) return 64;
    if (__builtin_cpu_supports("avx2")) return 32;
#endif
    return 16;
}

}  // namespace

int PickVectorBytes(int cap) {
    static const int widest = WidestSupported();
    if (cap <= 0) return 0;
    // With 64 supported, a cap of 40 gives 32.
    int bytes = widest;
    while (bytes > 16 && bytes > cap) bytes /= 2;
    return bytes;
}

}  // namespace kovis::simd
