#pragma once
// Values a dataset's own attributes mark as not data (_FillValue, missing_value, valid_min,
// valid_max, valid_range). With zero exclusion on, the stretch statistics leave them out beside
// 0, -9999 and -32700.
#include <limits>
#include <vector>

namespace kovis {

struct ValueExclusion {
    std::vector<double> values;  // fill and missing values
    double validMin = -std::numeric_limits<double>::infinity();
    double validMax = std::numeric_limits<double>::infinity();

    bool empty() const {
        return values.empty() && validMin == -std::numeric_limits<double>::infinity() &&
               validMax == std::numeric_limits<double>::infinity();
    }
    // `single`: the data are 4-byte reals, so a value equal in single precision is the fill value
    // (a double attribute on float data).
    bool excludes(double v, bool single) const {
        if (v < validMin || v > validMax) return true;
        for (double f : values) {
            if (v == f) return true;
            if (single && static_cast<float>(v) == static_cast<float>(f)) return true;
        }
        return false;
    }
};

}  // namespace kovis
