// The stretch's apply step. Three tables of 256 levels, one per byte of a pixel. Where the
// processor can permute bytes across a 64-byte register (AVX-512 VBMI), each table lives in four
// registers and 64 bytes are looked up at once; elsewhere every byte is looked up on its own.
#include <stdexcept>

#include "core/processing/SimdBytes.h"
#include "core/processing/StretchTables.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace kovis {
namespace {

void ApplyRowsScalar(ConstPixelPlane source, PixelPlane destination, const StretchLut& lut, int begin, int end) {
    const std::uint8_t* blue = lut[0].data();
    const std::uint8_t* green = lut[1].data();
    const std::uint8_t* red = lut[2].data();
    for (int row = begin; row < end; ++row) {
        const std::uint8_t* s = source.bufferRow(row);
        std::uint8_t* d = destination.bufferRow(row);
        for (int x = 0; x < source.width; ++x, s += 3, d += 3) {
            d[0] = blue[s[0]];
            d[1] = green[s[1]];
            d[2] = red[s[2]];
        }
    }
}

#if defined(__x86_64__)
bool HasVbmi() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512bw");
}

class VbmiTables {
public:
    KOVIS_TARGET("avx512f,avx512bw,avx512vbmi") explicit VbmiTables(const StretchLut& lut) {
        for (int c = 0; c < 3; ++c)
            for (int q = 0; q < 4; ++q) m_table[c][q] = _mm512_loadu_si512(lut[c].data() + 64 * q);
        // Byte j of a row belongs to channel j % 3; a 64-byte step starting at phase p has lane l in
        // channel (p + l) % 3.
        for (int phase = 0; phase < 3; ++phase)
            for (int c = 0; c < 3; ++c) {
                __mmask64 mask = 0;
                for (int lane = 0; lane < 64; ++lane)
                    if ((phase + lane) % 3 == c) mask |= __mmask64{1} << lane;
                m_channelMask[phase][c] = mask;
            }
    }

    KOVIS_TARGET("avx512f,avx512bw,avx512vbmi") __m512i lookUp(__m512i levels, int phase) const {
        __mmask64 upperHalf = _mm512_movepi8_mask(levels);
        __m512i result = _mm512_setzero_si512();
        for (int c = 0; c < 3; ++c) {
            __m512i low = _mm512_permutex2var_epi8(m_table[c][0], levels, m_table[c][1]);
            __m512i high = _mm512_permutex2var_epi8(m_table[c][2], levels, m_table[c][3]);
            __m512i mapped = _mm512_mask_blend_epi8(upperHalf, low, high);
            result = _mm512_mask_blend_epi8(m_channelMask[phase][c], result, mapped);
        }
        return result;
    }

private:
    __m512i m_table[3][4];
    __mmask64 m_channelMask[3][3];
};

KOVIS_TARGET("avx512f,avx512bw,avx512vbmi")
void ApplyRowsVbmi(ConstPixelPlane source, PixelPlane destination, const StretchLut& lut, int begin, int end) {
    const VbmiTables tables(lut);
    std::size_t rowBytes = 3 * static_cast<std::size_t>(source.width);
    for (int row = begin; row < end; ++row) {
        const std::uint8_t* s = source.bufferRow(row);
        std::uint8_t* d = destination.bufferRow(row);
        std::size_t j = 0;
        int phase = 0;
        for (; j + 64 <= rowBytes; j += 64, phase = phase == 2 ? 0 : phase + 1)
            _mm512_storeu_si512(d + j, tables.lookUp(_mm512_loadu_si512(s + j), phase));
        if (j < rowBytes) {
            __mmask64 tail = (__mmask64{1} << (rowBytes - j)) - 1;  // fewer than 64 bytes remain
            __m512i levels = _mm512_maskz_loadu_epi8(tail, s + j);
            _mm512_mask_storeu_epi8(d + j, tail, tables.lookUp(levels, phase));
        }
    }
}
#endif

}  // namespace

void ApplyLut(ConstPixelPlane source, PixelPlane destination, const StretchLut& lut, const KernelPolicy& policy) {
    RequireSameShape(source, destination);
    int rows = source.width > 0 ? source.height : 0;
    auto apply = ApplyRowsScalar;
#if defined(__x86_64__)
    static const bool vbmi = HasVbmi();
    if (vbmi && simd::PickVectorBytes(policy.vectorBytes) == 64) apply = ApplyRowsVbmi;
#endif
    ForEachRowBlock(rows, 3 * static_cast<std::size_t>(source.width), policy,
                    [&](int begin, int end) { apply(source, destination, lut, begin, end); });
}

}  // namespace kovis
