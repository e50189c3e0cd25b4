#pragma once
#include <array>
#include <cstdint>

namespace kovis {

using FilterKernel = std::array<std::array<std::int32_t, 5>, 5>;  // [row][column]

constexpr std::int32_t kSizeCode3x3 = 9;
constexpr std::int32_t kSizeCode5x5 = 25;

// A convolution filter as the image view keeps it. A 3 x 3 kernel occupies rows 0..2, columns
// 0..2 of `kernel`; any size code other than 9 is filtered as 5 x 5.
struct FilterSettings {
    std::int32_t filterIndex = 0;  // chosen line of the filter list, comments not counted
    FilterKernel kernel{};
    std::int32_t sizeCode = kSizeCode3x3;
    std::int32_t offset = 0;  // added after the division
    std::int32_t scale = 1;   // divisor of the weighted sum

    FilterSettings() { kernel[1][1] = 1; }  // the 3 x 3 identity
    bool operator==(const FilterSettings&) const = default;

    // Half the window: 1 for 3 x 3, 2 for 5 x 5.
    int halfSize() const { return sizeCode == kSizeCode3x3 ? 1 : 2; }
};

// What the "3X3Filter" value dialog starts from: the 3 x 3 kernel, or the centre of a 5 x 5 one.
std::array<std::int32_t, 9> ThreeByThreeForEditing(const FilterSettings& settings);
// What the "5X5Filter" value dialog starts from: the 5 x 5 kernel, or the 5 x 5 identity.
std::array<std::int32_t, 25> FiveByFiveForEditing(const FilterSettings& settings);
// The value dialogs' OK. The 3 x 3 values go into rows 0..2, columns 0..2; other cells keep theirs.
void SetThreeByThree(FilterSettings& settings, const std::array<std::int32_t, 9>& values, std::int32_t offset,
                     std::int32_t scale);
void SetFiveByFive(FilterSettings& settings, const std::array<std::int32_t, 25>& values, std::int32_t offset,
                   std::int32_t scale);
// The filter dialog's read-only 5 x 5 grid: the 5 x 5 kernel as it is, a 3 x 3 one in the centre
// with zeros around it; for other size codes the grid keeps what it showed.
void RefreshDisplayGrid(const FilterSettings& settings, std::array<std::int32_t, 25>& grid);

}  // namespace kovis
