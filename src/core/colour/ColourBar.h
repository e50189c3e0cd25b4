#pragma once
// What a colour bar shows: the colour of every display value (after the stretches the picture
// went through), the physical value each stands for, the units, the no-data colour, and a note
// when the picture's colours no longer follow the values one to one.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/colour/ColourMap.h"
#include "core/colour/DisplayRange.h"

namespace kovis {

struct ColourBarTick {
    double level = 0.0;  // display value 0..255 where the tick sits
    std::string text;    // the physical value
};

struct ColourBar {
    std::array<ColourMap::Rgb, 256> colours{};  // display value -> colour as the picture shows it now
    LevelScale scale;
    std::string units;
    std::optional<ColourMap::Rgb> noData;  // the colour of no-data pixels, when there are such
    bool mixed = false;  // a filter, median or band ratio mixed pixels or channels since

    // The colours of `map`, each channel passed through `lut` (blue, green, red tables) when given.
    static ColourBar Of(const ColourMap& map, const LevelScale& scale,
                        const std::array<std::array<std::uint8_t, 256>, 3>* lut = nullptr);
};

// About `wanted` ticks at round values (1, 2 or 5 times a power of ten; powers of ten on a log
// scale spanning a decade or more) inside the scale's range, lowest first.
std::vector<ColourBarTick> ColourBarTicks(const LevelScale& scale, int wanted = 6);
// A tick's text: the shortest of %g with 1..15 significant digits that reads back within a
// hundredth of the tick step (so 0.30000000000000004 shows as 0.3), without an exponent from
// 1e-4 to 1e7.
std::string FormatTickValue(double value, double step);

}  // namespace kovis
