/*
 * Works out what a colour bar shows: a colour for each display value, and labelled ticks at round
 * physical values. Tick values are chosen in physical units, turned into levels by the scale,
 * dropped when they fall outside the bar, and formatted with a precision that depends on the tick
 * step. The same step therefore drives both the spacing and the number of digits.
 */
#include "core/colour/ColourBar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kovis {
namespace {

// Rounds the raw step up to 1, 2, 5 or 10 times a power of ten. A span of 100 with 6 wanted gives
// raw 16.7 and power 10, so the step is 20. The span must be positive, which the caller checks.
double NiceStep(double span, int wanted) {
    const double raw = span / std::max(wanted, 1);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0})
        if (raw <= factor * power) return factor * power;
    return 10.0 * power;
}

void AddTick(std::vector<ColourBarTick>& ticks, const LevelScale& scale, double value, double step) {
    const double level = scale.levelOf(value);
    // The tolerance keeps end ticks that rounding pushed just past 0 or 255; the clamp then brings
    // them back. A NaN level, from a non-positive value on a log scale, is dropped here.
    if (!std::isfinite(level) || level < -1e-9 || level > 255.0 + 1e-9) return;
    ticks.push_back({std::clamp(level, 0.0, 255.0), FormatTickValue(value, step)});
}

}  // namespace

ColourBar ColourBar::Of(const ColourMap& map, const LevelScale& scale,
                        const std::array<std::array<std::uint8_t, 256>, 3>* lut) {
    ColourBar bar;
    bar.scale = scale;
    for (std::size_t v = 0; v < 256; ++v) {
        ColourMap::Rgb rgb = map[static_cast<std::uint8_t>(v)];
        if (lut)  // the tables are indexed blue, green, red
            for (std::size_t c = 0; c < 3; ++c) rgb[c] = (*lut)[2 - c][rgb[c]];
        bar.colours[v] = rgb;
    }
    return bar;
}

std::string FormatTickValue(double value, double step) {
    // Also turns -0.0 into 0, so a tick at zero never reads "-0".
    if (std::fabs(value) < std::fabs(step) * 1e-9) value = 0.0;
    char text[64];
    // Plain decimals for everyday magnitudes, exponents for the very large and very small.
    const double magnitude = std::fabs(value);
    const bool plain = magnitude == 0.0 || (magnitude >= 1e-4 && magnitude < 1e7);
    for (int digits = 1; digits <= 15; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        const bool close = std::fabs(std::strtod(text, nullptr) - value) <= std::fabs(step) * 0.01;
        // For everyday magnitudes an exponent is refused even when the value is close: 200000
        // gives "2e+05" at one digit and goes on to "200000" at six.
        if (close && (!plain || !std::strchr(text, 'e'))) break;
    }
    return text;
}

std::vector<ColourBarTick> ColourBarTicks(const LevelScale& scale, int wanted) {
    std::vector<ColourBarTick> ticks;
    const double lo = std::min(scale.lo, scale.hi), hi = std::max(scale.lo, scale.hi);
    if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo)) return ticks;
    if (scale.logarithmic && lo > 0.0 && std::log10(hi / lo) >= 1.0) {
        const int first = static_cast<int>(std::ceil(std::log10(lo) - 1e-9));
        const int last = static_cast<int>(std::floor(std::log10(hi) + 1e-9));
        // Skips decades when there are too many: exponents -3 to 4 are 8 decades, and with 6
        // wanted (8 + 5) / 6 = 2, so every second one gets a tick.
        const int every = std::max(1, (last - first + 1 + wanted - 1) / std::max(wanted, 1));
        for (int e = first; e <= last; e += every) {
            const double value = std::pow(10.0, e);
            AddTick(ticks, scale, value, value);
        }
    } else {
        const double step = NiceStep(hi - lo, wanted);
        // Multiplying a whole k by the step, rather than adding steps up, keeps rounding errors
        // from accumulating.
        for (double k = std::ceil(lo / step - 1e-9); k * step <= hi + step * 1e-9; k += 1.0)
            AddTick(ticks, scale, k * step, step);
    }
    // A scale whose lo is above its hi yields falling levels for rising values, so the order has
    // to be set by level.
    std::sort(ticks.begin(), ticks.end(), [](const ColourBarTick& a, const ColourBarTick& b) { return a.level < b.level; });
    return ticks;
}

}  // namespace kovis
