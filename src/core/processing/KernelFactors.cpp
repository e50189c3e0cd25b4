#include "core/processing/KernelFactors.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <numeric>

namespace kovis {

std::optional<KernelFactors> SeparateKernel(const FilterKernel& kernel, int n) {
    const auto size = static_cast<std::size_t>(n);
    KernelFactors factors;
    // The row: the first row that has a non-zero weight, divided by the greatest common divisor
    // of its weights. Every other row must then be a whole multiple of it (a rational multiple of
    // a row whose weights have no common divisor is whole only when the multiplier is).
    std::size_t first = 0;
    while (first < size && std::all_of(kernel[first].begin(), kernel[first].begin() + n, [](std::int32_t w) { return w == 0; }))
        ++first;
    if (first == size) return factors;
    std::int64_t divisor = 0;
    for (std::size_t a = 0; a < size; ++a) divisor = std::gcd(divisor, std::llabs(kernel[first][a]));
    // The row's first non-zero weight is made positive, so that every multiple of it is one of
    // the kernel's own weights and fits in 32 bits.
    std::size_t pivot = 0;
    while (kernel[first][pivot] == 0) ++pivot;
    if (kernel[first][pivot] < 0) divisor = -divisor;
    for (std::size_t a = 0; a < size; ++a) {
        const std::int64_t weight = kernel[first][a] / divisor;
        if (weight > std::numeric_limits<std::int32_t>::max()) return std::nullopt;  // only -2^31 / -1
        factors.row[a] = static_cast<std::int32_t>(weight);
    }
    for (std::size_t i = 0; i < size; ++i) {
        const std::int64_t multiple = static_cast<std::int64_t>(kernel[i][pivot]) / factors.row[pivot];
        for (std::size_t a = 0; a < size; ++a)
            if (multiple * factors.row[a] != kernel[i][a]) return std::nullopt;
        factors.column[i] = static_cast<std::int32_t>(multiple);
    }
    return factors;
}

}  // namespace kovis
