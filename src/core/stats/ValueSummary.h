#pragma once
// The summary figures of a set of physical values (NaN: no data): how many are valid and how many
// are no data, min, max, mean, population standard deviation and median of the valid ones.
#include <cstdint>
#include <vector>

namespace kovis {

struct ValueSummary {
    std::uint64_t count = 0;   // valid values
    std::uint64_t noData = 0;  // NaN elements
    double min = 0, max = 0, mean = 0, std = 0, median = 0;  // meaningful when count > 0
};

// Two passes over the values (the mean first, then the squared deviations from it) in long double,
// so a large set of nearly equal values keeps its spread; the median of an even count is the mean
// of the two middle values. `values` is taken by value: the median reorders it.
ValueSummary Summarize(std::vector<double> values);

}  // namespace kovis
