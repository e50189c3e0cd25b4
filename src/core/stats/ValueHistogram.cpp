/*
 * Builds a histogram from the valid values in one go: it sorts a copy, derives a bin width from
 * the range and quartiles, limits the number of bins and then counts. Whether all values are whole
 * numbers decides how width, bin count and left edge are rounded.
 */
#include "core/stats/ValueHistogram.h"

#include <algorithm>
#include <cmath>

namespace kovis {
namespace {

// The q-quantile (0..1) of sorted values, linearly interpolated as numpy's default.
double Quantile(const std::vector<double>& sorted, double q) {
    // For {1, 2, 4, 8} and q = 0.25 the position is 0.75, giving 1 + (2 - 1) * 0.75 = 1.75. The
    // input must not be empty.
    const double position = q * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(position));
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (position - static_cast<double>(below));
}

}  // namespace

ValueHistogram MakeHistogram(const std::vector<double>& values, std::size_t maxBins) {
    ValueHistogram h;
    std::vector<double> sorted;
    sorted.reserve(values.size());
    bool integral = true;
    for (double v : values)
        if (!std::isnan(v)) {
            sorted.push_back(v);
            integral = integral && v == std::floor(v);
        }
    if (sorted.empty() || maxBins == 0) return h;
    std::sort(sorted.begin(), sorted.end());
    const double low = sorted.front(), high = sorted.back();
    const double range = high - low;
    const double n = static_cast<double>(sorted.size());
    double width = range / (std::log2(n) + 1.0);
    const double iqr = Quantile(sorted, 0.75) - Quantile(sorted, 0.25);
    if (iqr > 0) width = std::min(width, 2.0 * iqr / std::cbrt(n));
    if (integral) width = std::max(1.0, std::ceil(width));
    if (!(width > 0) || !std::isfinite(width)) width = 1.0;  // every value equal
    double bins = std::ceil(range / width);
    // Whole numbers 0 to 9 with width 2 need floor(9 / 2) + 1 = 5 bins, from -0.5 to 9.5.
    if (integral) bins = std::floor(range / width) + 1;
    // Equal fractional values have range 0 and would get no bin; values all 2.5 get one, from 2 to
    // 3.
    if (bins < 1) bins = 1;
    if (bins > static_cast<double>(maxBins)) {
        bins = static_cast<double>(maxBins);
        // Whole numbers 0 to 999 limited to 100 bins get width ceil(1000 / 100) = 10.
        width = integral ? std::ceil((range + 1) / bins) : range / bins;
        if (integral) bins = std::floor(range / width) + 1;
    }
    h.width = width;
    h.low = integral ? low - 0.5 : (range > 0 ? low : low - 0.5);
    h.counts.assign(static_cast<std::size_t>(bins), 0);
    for (double v : sorted) {
        auto bin = static_cast<std::size_t>(std::max(0.0, std::floor((v - h.low) / width)));
        h.counts[std::min(bin, h.counts.size() - 1)] += 1;  // the top value closes the last bin
    }
    return h;
}

}  // namespace kovis
