#pragma once
// A histogram of physical values (NaN: no data, left out) with bins chosen from the data, by the
// rule numpy calls "auto": the narrower of the Freedman-Diaconis width (2 IQR / n^(1/3)) and the
// Sturges width (range / (log2 n + 1)); Sturges alone when the IQR is 0. Integer-valued data get
// bins at least one unit wide, centred on the integers, so no bin falls between two values.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kovis {

struct ValueHistogram {
    double low = 0;     // left edge of the first bin
    double width = 1;   // of every bin
    std::vector<std::uint64_t> counts;
    double edge(std::size_t i) const { return low + static_cast<double>(i) * width; }
};

inline constexpr std::size_t kMaxHistogramBins = 512;

// Empty counts when no value is valid.
ValueHistogram MakeHistogram(const std::vector<double>& values, std::size_t maxBins = kMaxHistogramBins);

}  // namespace kovis
