/*
 * Builds the 256-level tables that the stretch applies to a picture. Three-sigma bounds come from
 * channel histograms and go into the ranges; the linear tables are then made from those ranges,
 * while equalisation goes straight from histogram to table.
 */
#include "core/processing/StretchTables.h"

#include <algorithm>
#include <cmath>

namespace kovis {
namespace {

// NaN fails the first comparison and lands at the low end, so the cast below sees only values that
// an int can hold.
int TruncateToLevel(double v) {
    // Values outside the int range only arise from out-of-range settings; they end clamped anyway.
    if (!(v > -1e9)) return -1000000000;
    if (v > 1e9) return 1000000000;
    return static_cast<int>(v);
}

}  // namespace

// The deviation divides by n, not n - 1. Half the pixels at 90 and half at 110 give mean 100,
// deviation 10 and bounds 70..130. A single occupied level gives equal bounds, which LinearTables
// moves apart.
InputBounds ThreeSigmaBounds(const ChannelHistogram& histogram, bool except0) {
    int first = except0 ? 1 : 0;
    std::int64_t counted = histogram.total - (except0 ? histogram.counts[0] : 0);
    if (counted <= 0) return {};
    double n = static_cast<double>(counted);
    double sum = 0;
    for (int i = first; i < 256; ++i) sum += static_cast<double>(i * histogram.counts[i]);
    double mean = sum / n;
    double squares = 0;
    for (int i = first; i < 256; ++i) squares += (i - mean) * (i - mean) * static_cast<double>(histogram.counts[i]);
    double sd = std::sqrt(squares / n);
    InputBounds bounds;
    bounds.upper = std::min(TruncateToLevel(mean + 3 * sd), 255);
    bounds.lower = std::max(TruncateToLevel(mean - 3 * sd), 0);
    return bounds;
}

void SetThreeSigmaRanges(ConstPixelPlane picture, bool except0, StretchRanges& ranges, const KernelPolicy& policy) {
    for (int c = 0; c < 3; ++c) {
        InputBounds bounds = ThreeSigmaBounds(CountHistogram(picture, c, except0, policy), except0);
        ranges.inputUpper[c] = bounds.upper;
        ranges.inputLower[c] = bounds.lower;
        ranges.outputUpper[c] = 255;
        ranges.outputLower[c] = 0;
    }
}

StretchLut LinearTables(StretchRanges& ranges) {
    StretchLut lut{};
    for (int c = 0; c < 3; ++c) {
        std::int32_t& inUpper = ranges.inputUpper[c];
        std::int32_t& inLower = ranges.inputLower[c];
        // Equal bounds would make the slope divide by zero. 40..40 becomes 40..41, and 255..255
        // becomes 254..255; the caller sees the change.
        if (inUpper == inLower) {
            if (inUpper < 255)
                inUpper = inLower + 1;
            else
                inLower = inUpper - 1;
        }
        int outUpper = ranges.outputUpper[c], outLower = ranges.outputLower[c];
        double slope = (static_cast<double>(outUpper) - outLower) / (static_cast<double>(inUpper) - inLower);
        double intercept = outLower - inLower * slope;
        for (int i = 0; i < 256; ++i) {
            // Input 100..151 to output 0..255 has slope 5 and intercept -500, so level 120 gives
            // 100. The upper limit is applied before the lower one, which therefore wins when the
            // output bounds are reversed.
            int t = std::min(TruncateToLevel(i * slope + intercept + 0.5), outUpper);
            t = t > outLower ? t : outLower;
            lut[c][i] = static_cast<std::uint8_t>(std::clamp(t, 0, 255));
        }
    }
    return lut;
}

StretchLut EqualizationTables(ConstPixelPlane picture, const KernelPolicy& policy) {
    std::int64_t total = static_cast<std::int64_t>(picture.width) * picture.height;
    if (total <= 0) return IdentityTables();
    StretchLut lut{};
    for (int c = 0; c < 3; ++c) {
        ChannelHistogram histogram = CountHistogram(picture, c, false, policy);
        std::int64_t cum = histogram.counts[0];
        lut[c][0] = 0;
        // Level 0 maps to 0, yet its count stays in the running sum. With 1 of 4 pixels at level 0
        // and 3 at level 10, entries 1 to 9 are 64 and the rest 255.
        for (int j = 1; j < 256; ++j) {
            cum += histogram.counts[j];
            double level = static_cast<double>(cum) / static_cast<double>(total) * 255 + 0.5;
            lut[c][j] = static_cast<std::uint8_t>(std::clamp(static_cast<int>(level), 0, 255));
        }
    }
    return lut;
}

StretchLut IdentityTables() {
    StretchLut lut{};
    for (auto& table : lut)
        for (int i = 0; i < 256; ++i) table[i] = static_cast<std::uint8_t>(i);
    return lut;
}

}  // namespace kovis
