/*
 * Computes count, extremes, mean, deviation and median of the finite values, and prints them as
 * text. Both entry points first separate valid values from no data, one from a table through its
 * value model and the other from values already converted. They then pass the valid ones to Finish
 * with the no-data count already set, so the two give their figures by the same arithmetic.
 */
#include "core/stats/ValueStatistics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/values/NumberText.h"

namespace kovis::stats {

namespace {

// The figures of the valid values (their order is lost: the median reorders them).
ValueStatistics Finish(std::vector<double> valid, ValueStatistics s) {
    // With nothing valid, the figures are NaN rather than 0, while the no-data count set by the
    // caller is kept.
    s.count = valid.size();
    if (valid.empty()) {
        s.min = s.max = s.mean = s.std = s.median = std::numeric_limits<double>::quiet_NaN();
        return s;
    }
    // Two passes in long double: the mean, then the squared deviations from it.
    long double sum = 0;
    for (double v : valid) sum += v;
    const long double mean = sum / static_cast<long double>(valid.size());
    long double squares = 0;
    for (double v : valid) squares += (v - mean) * (v - mean);
    s.mean = static_cast<double>(mean);
    s.std = static_cast<double>(std::sqrt(squares / static_cast<long double>(valid.size())));
    const auto [low, high] = std::minmax_element(valid.begin(), valid.end());
    s.min = *low;
    s.max = *high;
    const std::size_t middle = valid.size() / 2;
    // Afterwards nothing before `middle` is larger than the element there, so for an even count
    // the largest of that front part is the other middle value. {10, 1, 3, 2} gives 3 and 2, hence
    // a median of 2.5.
    std::nth_element(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(middle), valid.end());
    s.median = valid[middle];
    if (valid.size() % 2 == 0) {
        const double below = *std::max_element(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(middle));
        // Halving before adding keeps the sum of two huge values from overflowing.
        s.median = below / 2 + s.median / 2;
    }
    return s;
}

}  // namespace

ValueStatistics SummarizeValues(std::vector<double> values) {
    ValueStatistics s;
    // remove_if only moves the kept values forward; the length of the leftover tail is the number
    // of rejected ones, so it is taken before the erase.
    const auto valid = std::remove_if(values.begin(), values.end(), [](double v) { return !std::isfinite(v); });
    s.noData = static_cast<std::uint64_t>(values.end() - valid);
    values.erase(valid, values.end());
    return Finish(std::move(values), s);
}

ValueStatistics ComputeStatistics(const TableValues& table) {
    ValueStatistics s;
    const values::ValueModel& model = table.model;
    std::vector<double> valid;
    valid.reserve(static_cast<std::size_t>(table.cellCount()));
    for (std::uint64_t i = 0; i < table.cellCount(); ++i) {
        const double stored = values::LoadStored(table.element(i), table.elementType);
        const double shown = model.Shown(stored, table.raw);
        // The no-data marker is matched against the stored value, while finiteness is judged on
        // the shown one, which scaling may have changed.
        if (model.IsNoData(stored) || !std::isfinite(shown)) {
            ++s.noData;
            continue;
        }
        valid.push_back(shown);
    }
    return Finish(std::move(valid), s);
}

std::string StatisticsText(const ValueStatistics& s, bool singlePrecision) {
    auto value = [&](double v) {
        return singlePrecision ? values::ShortestText(static_cast<float>(v)) : values::ShortestText(v);
    };
    std::string text;
    text += "count " + values::IntegerText(s.count) + "\n";
    text += "nodata " + values::IntegerText(s.noData) + "\n";
    text += "min " + value(s.min) + "\n";
    text += "max " + value(s.max) + "\n";
    // Mean, deviation and median may fall between single-precision values, so they ignore the
    // flag.
    text += "mean " + values::ShortestText(s.mean) + "\n";
    text += "std " + values::ShortestText(s.std) + "\n";
    text += "median " + values::ShortestText(s.median) + "\n";
    return text;
}

}  // namespace kovis::stats
