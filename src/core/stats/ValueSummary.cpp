/*
 * Reduces a set of values to its summary figures, first dropping NaN, then accumulating, and
 * finding the median last because that step reorders the values.
 */
#include "core/stats/ValueSummary.h"

#include <algorithm>
#include <cmath>

namespace kovis {

ValueSummary Summarize(std::vector<double> values) {
    ValueSummary s;
    // Only NaN is dropped here; an infinity counts as valid.
    const auto valid = std::remove_if(values.begin(), values.end(), [](double v) { return std::isnan(v); });
    s.noData = static_cast<std::uint64_t>(values.end() - valid);
    values.erase(valid, values.end());
    s.count = values.size();
    // Without valid values the figures stay at 0, so callers must look at the count first.
    if (values.empty()) return s;
    long double sum = 0;
    s.min = s.max = values.front();
    for (double v : values) {
        sum += v;
        s.min = std::min(s.min, v);
        s.max = std::max(s.max, v);
    }
    const long double mean = sum / static_cast<long double>(values.size());
    long double squares = 0;
    for (double v : values) squares += (v - mean) * (v - mean);
    s.mean = static_cast<double>(mean);
    s.std = static_cast<double>(std::sqrt(squares / static_cast<long double>(values.size())));
    const std::size_t half = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(half), values.end());
    const double upper = values[half];
    if (values.size() % 2 == 1) {
        s.median = upper;
    } else {
        const double lower = *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(half));
        // For {4, 1, 3, 2} upper is 3 and lower, the largest of the front half, is 2, giving 2.5.
        s.median = lower + (upper - lower) / 2;
    }
    return s;
}

}  // namespace kovis
