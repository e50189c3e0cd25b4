/*
 * Counts byte values per block of rows and merges the blocks into one histogram. CountHistogram
 * checks the arguments, and each block fills its own counts with either the plain or the fast
 * routine, depending on the policy, before adding them to the shared result under a lock. Total
 * and peak are worked out after all blocks are merged.
 */
#include "core/processing/Histogram.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>

namespace kovis {
namespace {

using Counts = std::array<std::int64_t, 256>;

// Four sub-histograms, so that runs of equal bytes do not wait on one counter; 32-bit counters
// flushed into 64-bit ones before they could overflow.
class FastCounter {
public:
    void countEvery(const std::uint8_t* p, std::size_t count, std::size_t step) {
        // Flushing before the row is counted keeps each 32-bit bin at 2^31 or less. A single row
        // longer than that still fits, since its bytes are split over four sub-histograms.
        if (m_pending + count > kFlushAfter) flush();
        m_pending += count;
        std::size_t i = 0;
        for (; i + 4 <= count; i += 4, p += 4 * step) {
            ++m_bins[0][p[0]];
            ++m_bins[1][p[step]];
            ++m_bins[2][p[2 * step]];
            ++m_bins[3][p[3 * step]];
        }
        // The last 0 to 3 bytes go to the first sub-histogram; a count of 10 makes two rounds of
        // four and leaves two here.
        for (; i < count; ++i, p += step) ++m_bins[0][*p];
    }
    void flush() {
        // Zeroing the bins after adding them means a repeated flush adds nothing twice.
        for (auto& bins : m_bins) {
            for (int v = 0; v < 256; ++v) m_counts[v] += bins[v];
            bins.fill(0);
        }
        m_pending = 0;
    }
    const Counts& counts() {
        flush();
        return m_counts;
    }

private:
    static constexpr std::size_t kFlushAfter = 1u << 31;
    std::array<std::array<std::uint32_t, 256>, 4> m_bins{};
    Counts m_counts{};
    std::size_t m_pending = 0;
};

void CountRowsPlain(ConstPixelPlane picture, int channel, int begin, int end, Counts& counts) {
    for (int row = begin; row < end; ++row) {
        const std::uint8_t* p = picture.bufferRow(row);
        for (int x = 0; x < picture.width; ++x)
            for (int c = 0; c < 3; ++c)
                if (channel == kAllChannels || channel == c) ++counts[p[3 * x + c]];
    }
}

void CountRowsFast(ConstPixelPlane picture, int channel, int begin, int end, Counts& counts) {
    FastCounter counter;
    std::size_t width = static_cast<std::size_t>(picture.width);
    for (int row = begin; row < end; ++row) {
        const std::uint8_t* p = picture.bufferRow(row);
        if (channel == kAllChannels)
            counter.countEvery(p, 3 * width, 1);
        else
            counter.countEvery(p + channel, width, 3);
    }
    // Replaces the caller's counts, whereas CountRowsPlain adds to them; both agree because the
    // caller passes zeroed counts.
    counts = counter.counts();
}

}  // namespace

ChannelHistogram CountHistogram(ConstPixelPlane picture, int channel, bool except0, const KernelPolicy& policy) {
    if (channel < 0 || channel > kAllChannels) throw std::invalid_argument("histogram channel must be 0..3");
    // A null pointer is accepted only for a picture without pixels, where no row is read.
    if (picture.width < 0 || picture.height < 0 || (picture.width > 0 && picture.height > 0 && !picture.bits))
        throw std::invalid_argument("picture layout is not valid");
    ChannelHistogram result;
    std::mutex merge;
    int height = picture.width > 0 ? picture.height : 0;
    ForEachRowBlock(height, 3 * static_cast<std::size_t>(picture.width), policy, [&](int begin, int end) {
        Counts counts{};
        if (policy.vectorBytes > 0)
            CountRowsFast(picture, channel, begin, end, counts);
        else
            CountRowsPlain(picture, channel, begin, end, counts);
        // Only the merge of 256 sums is locked; the counting itself touches nothing shared.
        std::lock_guard lock(merge);
        for (int v = 0; v < 256; ++v) result.counts[v] += counts[v];
    });
    // Widened before multiplying, so large pictures do not overflow. A 4 x 2 picture gives 8, or
    // 24 for all channels.
    std::int64_t pixels = static_cast<std::int64_t>(picture.width) * picture.height;
    result.total = channel == kAllChannels ? 3 * pixels : pixels;
    // With except0, counts of 900 in bin 0 and at most 40 elsewhere give a peak of 40; a picture
    // of zeros only gives 0.
    result.peak = *std::max_element(result.counts.begin() + (except0 ? 1 : 0), result.counts.end());
    return result;
}

}  // namespace kovis
