/*
 * Converts between the physical range a user gives, the bounds a stretch works with, and the scale
 * a colour bar is labelled from. Linear bounds are in stored units, with the data's scale and
 * offset already undone; logarithmic bounds are in log10 of physical values and carry the scale
 * and offset along. Code that reads bounds has to check which form it holds. Invalid ranges end in
 * nullopt with a reason, if the caller asked for one.
 */
#include "core/colour/DisplayRange.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace kovis {
namespace {

bool ParseNumber(const std::string& text, double& value) {
    // Without this, empty text would pass as 0, because strtod stops at its start, which is also
    // its end.
    if (text.empty()) return false;
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    value = std::strtod(begin, &end);
    // The whole text must be consumed, so "5x" fails. strtod skips leading blanks but not trailing
    // ones: "1, 2" is a valid range, "1 ,2" is not.
    return end == begin + text.size() && errno != ERANGE && std::isfinite(value);
}

void Say(std::string* error, const char* reason) {
    if (error) *error = reason;
}

}  // namespace

ValueTransform TransformOf(const values::ValueModel& model) {
    if (!model.scaled) return {};
    return {model.scale, model.offset};
}

std::optional<StretchBounds> RangeBounds(const ValueRange& range, const ValueTransform& transform,
                                         std::string* error) {
    // Say returns nothing; the comma operator makes nullopt the result after the reason is stored.
    if (!std::isfinite(range.lo) || !std::isfinite(range.hi)) return Say(error, "the range must be finite"), std::nullopt;
    if (range.lo == range.hi) return Say(error, "the range is empty (its two ends are equal)"), std::nullopt;
    if (!std::isfinite(transform.scale) || transform.scale == 0.0 || !std::isfinite(transform.offset))
        return Say(error, "the data's scale factor cannot map a range"), std::nullopt;
    StretchBounds bounds;
    if (range.logarithmic) {
        if (!(range.lo > 0.0) || !(range.hi > 0.0))
            return Say(error, "a log scale needs a range of positive values"), std::nullopt;
        bounds.logarithmic = true;
        bounds.valueScale = transform.scale;
        bounds.valueOffset = transform.offset;
        bounds.lo = std::log10(range.lo);
        // The gain is display levels per decade: 1 to 1000 gives lo 0 and gain 255 / 3 = 85.
        bounds.gain = 255.0 / (std::log10(range.hi) - bounds.lo);
        return bounds;
    }
    // With scale 0.5 and offset -10, the range 0 to 50 becomes stored 20 to 120, and the gain is
    // 2.55. A reversed range or a negative scale can make the gain negative, which inverts the
    // picture.
    const double storedLo = (range.lo - transform.offset) / transform.scale;
    const double storedHi = (range.hi - transform.offset) / transform.scale;
    // Two different ends can become equal or overflow once divided by the scale.
    if (!std::isfinite(storedLo) || !std::isfinite(storedHi) || storedLo == storedHi)
        return Say(error, "the range is too narrow for the data's scale factor"), std::nullopt;
    bounds.lo = storedLo;
    bounds.gain = 255.0 / (storedHi - storedLo);
    if (!std::isfinite(bounds.gain)) return Say(error, "the range is too narrow"), std::nullopt;
    return bounds;
}

std::optional<ValueRange> ParseValueRange(const std::string& text) {
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos) return std::nullopt;
    ValueRange range;
    // The split is at the first comma, so a second one ends up in the upper number and makes it
    // fail.
    if (!ParseNumber(text.substr(0, comma), range.lo) || !ParseNumber(text.substr(comma + 1), range.hi))
        return std::nullopt;
    return range;
}

double LevelScale::valueOf(double level) const {
    const double f = level / 255.0;
    if (logarithmic) return std::pow(10.0, std::log10(lo) + f * (std::log10(hi) - std::log10(lo)));
    return lo + f * (hi - lo);
}

// The inverse of valueOf, without clamping: values outside lo to hi give levels outside 0 to 255.
double LevelScale::levelOf(double value) const {
    if (logarithmic) {
        if (!(value > 0.0)) return std::nan("");
        return 255.0 * (std::log10(value) - std::log10(lo)) / (std::log10(hi) - std::log10(lo));
    }
    return 255.0 * (value - lo) / (hi - lo);
}

LevelScale LevelScaleOf(const StretchBounds& bounds, const ValueTransform& transform) {
    LevelScale scale;
    // A zero or non-finite gain is replaced by 1 so the divisions below stay finite.
    const double gain = bounds.gain != 0.0 && std::isfinite(bounds.gain) ? bounds.gain : 1.0;
    if (bounds.logarithmic) {
        scale.logarithmic = true;
        // Logarithmic bounds are already physical, so the transform is not applied here.
        scale.lo = std::pow(10.0, bounds.lo);
        scale.hi = std::pow(10.0, bounds.lo + 255.0 / gain);
        return scale;
    }
    scale.lo = transform.physical(bounds.lo);
    // Level 255 lies 255 / gain above lo: 20 + 255 / 2.55 = 120 in stored units.
    scale.hi = transform.physical(bounds.lo + 255.0 / gain);
    return scale;
}

}  // namespace kovis
