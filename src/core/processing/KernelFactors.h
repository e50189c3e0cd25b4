#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "core/processing/FilterSettings.h"

namespace kovis {

// A kernel that is the outer product of a column and a row of whole numbers:
// weight (i, a) = column[i] x row[a]. Such a kernel filters in two passes of n weights each
// instead of one pass of n x n, with the same integer sums.
struct KernelFactors {
    std::array<std::int32_t, 5> column{};
    std::array<std::int32_t, 5> row{};
};

// The factors of the n x n kernel in the top-left corner of `kernel` (n = 3 or 5), when it has
// rank at most 1 over the integers; nothing otherwise. An all-zero kernel factors into zeros.
std::optional<KernelFactors> SeparateKernel(const FilterKernel& kernel, int n);

}  // namespace kovis
