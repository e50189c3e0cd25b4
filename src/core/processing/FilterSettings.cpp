/*
 * Moves kernels between the settings' 5 x 5 array and the flat row-by-row arrays used for editing
 * and display. The size code decides which cells are read, and the two setters write it together
 * with the weights, offset and scale so that they stay consistent.
 */
#include "core/processing/FilterSettings.h"

namespace kovis {

std::array<std::int32_t, 9> ThreeByThreeForEditing(const FilterSettings& settings) {
    // For a 5 x 5 kernel the window starts at row 1, column 1, so values[4] is the centre,
    // kernel[2][2].
    int first = settings.sizeCode == kSizeCode3x3 ? 0 : 1;
    std::array<std::int32_t, 9> values{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) values[3 * r + c] = settings.kernel[first + r][first + c];
    return values;
}

std::array<std::int32_t, 25> FiveByFiveForEditing(const FilterSettings& settings) {
    std::array<std::int32_t, 25> values{};
    if (settings.sizeCode != kSizeCode5x5) {
        // Index 12 is row 2, column 2. A 3 x 3 kernel is not carried over into the larger one.
        values[12] = 1;
        return values;
    }
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) values[5 * r + c] = settings.kernel[r][c];
    return values;
}

void SetThreeByThree(FilterSettings& settings, const std::array<std::int32_t, 9>& values, std::int32_t offset,
                     std::int32_t scale) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) settings.kernel[r][c] = values[3 * r + c];
    settings.offset = offset;
    settings.scale = scale;
    settings.sizeCode = kSizeCode3x3;
}

void SetFiveByFive(FilterSettings& settings, const std::array<std::int32_t, 25>& values, std::int32_t offset,
                   std::int32_t scale) {
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) settings.kernel[r][c] = values[5 * r + c];
    settings.offset = offset;
    settings.scale = scale;
    settings.sizeCode = kSizeCode5x5;
}

void RefreshDisplayGrid(const FilterSettings& settings, std::array<std::int32_t, 25>& grid) {
    if (settings.sizeCode == kSizeCode5x5) {
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c) grid[5 * r + c] = settings.kernel[r][c];
    } else if (settings.sizeCode == kSizeCode3x3) {
        // Clears what an earlier 5 x 5 kernel left in the border. Kernel cell [0][0] then lands at
        // index 6 and [1][1] at 12, the centre.
        grid.fill(0);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) grid[5 * (r + 1) + c + 1] = settings.kernel[r][c];
    }
}

}  // namespace kovis
