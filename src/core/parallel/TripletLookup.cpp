/*
 * Loads the three tables into registers once, then looks up each 64-byte step in all three and
 * keeps, lane by lane, the result of the channel that lane belongs to. The phase, the channel of a
 * step's first byte, ties the row loop to the prepared masks. Builds without the x86-64 vector
 * paths get a version that throws.
 */
#include "core/parallel/TripletLookup.h"

#include <stdexcept>

#include "core/parallel/Lanes.h"

namespace kovis::simd {

#if defined(KOVIS_X86_VECTORS) && defined(__x86_64__)
namespace {

class PermuteTables {
public:
    KOVIS_TARGET("avx512f,avx512bw,avx512vbmi") explicit PermuteTables(const std::uint8_t* const tables[3]) {
        for (int c = 0; c < 3; ++c)
            for (int q = 0; q < 4; ++q) m_table[c][q] = _mm512_loadu_si512(tables[c] + 64 * q);
        // A 64-byte step starting at phase p (its first byte in channel p) has lane l in channel
        // (p + l) % 3.
        for (int phase = 0; phase < 3; ++phase)
            for (int c = 0; c < 3; ++c) {
                // Phase 1, channel 0 sets lanes 2, 5, 8 and so on.
                __mmask64 mask = 0;
                for (int lane = 0; lane < 64; ++lane)
                    if ((phase + lane) % 3 == c) mask |= __mmask64{1} << lane;
                m_channelMask[phase][c] = mask;
            }
    }

    KOVIS_TARGET("avx512f,avx512bw,avx512vbmi") __m512i lookUp(__m512i levels, int phase) const {
        // The two-register permute uses only the low 7 bits of an index, so bit 7 must pick the
        // half: level 200 takes entry 72 of the upper pair.
        __mmask64 upperHalf = _mm512_movepi8_mask(levels);
        __m512i result = _mm512_setzero_si512();
        for (int c = 0; c < 3; ++c) {
            __m512i low = _mm512_permutex2var_epi8(m_table[c][0], levels, m_table[c][1]);
            __m512i high = _mm512_permutex2var_epi8(m_table[c][2], levels, m_table[c][3]);
            __m512i mapped = _mm512_mask_blend_epi8(upperHalf, low, high);
            // The three masks of a phase cover each lane exactly once, so nothing of the zero
            // start value remains.
            result = _mm512_mask_blend_epi8(m_channelMask[phase][c], result, mapped);
        }
        return result;
    }

private:
    __m512i m_table[3][4];
    __mmask64 m_channelMask[3][3];
};

}  // namespace

KOVIS_TARGET("avx512f,avx512bw,avx512vbmi")
void LookUpTripletsBytePermute(const std::uint8_t* const tables[3], const TripletRows& rows) {
    const PermuteTables permute(tables);
    for (int row = 0; row < rows.rows; ++row) {
        const std::uint8_t* s = rows.source + rows.sourceStride * static_cast<std::size_t>(row);
        std::uint8_t* d = rows.destination + rows.destinationStride * static_cast<std::size_t>(row);
        std::size_t j = 0;
        int phase = 0;
        // 64 % 3 is 1, so each step starts one channel later; every row restarts at phase 0.
        for (; j + 64 <= rows.rowBytes; j += 64, phase = phase == 2 ? 0 : phase + 1)
            _mm512_storeu_si512(d + j, permute.lookUp(_mm512_loadu_si512(s + j), phase));
        if (j < rows.rowBytes) {
            __mmask64 tail = (__mmask64{1} << (rows.rowBytes - j)) - 1;  // fewer than 64 bytes remain
            // Masked-off bytes are neither read nor written, so the tail stays inside the row.
            __m512i levels = _mm512_maskz_loadu_epi8(tail, s + j);
            _mm512_mask_storeu_epi8(d + j, tail, permute.lookUp(levels, phase));
        }
    }
}

#else

void LookUpTripletsBytePermute(const std::uint8_t* const[3], const TripletRows&) {
    throw std::logic_error("no byte permutes in this build");
}

#endif

}  // namespace kovis::simd
