#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/hdf/HdfFile.h"

namespace kovis {

// " dim( 3 1000 2000 )": the shape shown after a dataset's name.
std::string DimensionText(const std::vector<std::uint64_t>& extent);
// " BYTE [7]", " float [0.500000]", " str [ABC     ]"...: the value shown after a one-element
// dataset's name; empty for types that show none.
std::string ValueSuffix(const hdf::OneValue& value);

}  // namespace kovis
