#pragma once
// The text of a series as `kovis profile` and the plot windows save it: one line "position,value"
// per element, the value empty for no data. Values print as the shortest text that reads back to
// them (in single precision for 4-byte reals), so the file loses nothing.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kovis {

// The shortest round-trip text of a value; empty for NaN (no data).
std::string ValueText(double value, bool singlePrecision);

// Writes the lines in chunks through `write` (false from it stops the writing and is returned).
// `positions`: the first column of each element (same size as `values`).
bool WriteSeriesText(const std::vector<double>& positions, const std::vector<double>& values, bool singlePrecision,
                     const std::function<bool(std::string_view)>& write);

}  // namespace kovis
