#pragma once
// Statistics of the physical values of a region: what `kovis stats` prints and the viewer's
// statistics show. No-data elements (values/ValueModel.h) and elements that are not finite never
// enter them; they are counted as no data.
#include <cstdint>
#include <string>
#include <vector>

#include "core/table/TableValues.h"

namespace kovis::stats {

struct ValueStatistics {
    std::uint64_t count = 0;   // valid values
    std::uint64_t noData = 0;  // declared no data, NaN and infinities
    double min = 0, max = 0, mean = 0;
    double std = 0;            // population standard deviation (divided by count)
    double median = 0;         // the middle value; the mean of the two middle values for an even count
};

// Over the values of a numeric table (its model and raw choice decide physical or stored).
// Throws std::bad_alloc when the copy for the median does not fit.
ValueStatistics ComputeStatistics(const TableValues& values);
// The same over values already physical, with no data as NaN (plots and the statistics window).
ValueStatistics SummarizeValues(std::vector<double> values);

// "count N\nnodata N\nmin V\nmax V\nmean V\nstd V\nmedian V\n": min and max in the precision of
// the values (shortest text that reads back), the others in double precision; "nan" when no value
// is valid.
std::string StatisticsText(const ValueStatistics& statistics, bool singlePrecision);

}  // namespace kovis::stats
