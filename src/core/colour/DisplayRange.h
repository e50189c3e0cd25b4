#pragma once
// Ranges typed in data units and what each display value 0..255 stands for. A stored value v
// means the physical value v * scale + offset (1 and 0 for data without a scale); the stretch
// itself works on stored values, so a range in physical units becomes bounds on stored ones.
#include <optional>
#include <string>

#include "core/image/BandConversion.h"
#include "core/values/ValueModel.h"

namespace kovis {

// A range of physical values for the display: lo shows as display value 0, hi as 255.
struct ValueRange {
    double lo = 0.0;
    double hi = 1.0;
    bool logarithmic = false;  // equal steps of log10(value); lo and hi must be positive
    bool operator==(const ValueRange&) const = default;
};

// The physical value of a stored one.
struct ValueTransform {
    double scale = 1.0;
    double offset = 0.0;
    double physical(double stored) const { return stored * scale + offset; }
};
// The dataset's scale_factor and add_offset (1 and 0 when it has none).
ValueTransform TransformOf(const values::ValueModel& model);

// The stretch bounds that map `range` onto 0..255, or nothing (with the reason in `error`) when
// the range is not finite, empty (lo == hi) or, for a log scale, not positive. lo above hi is a
// range of falling values and is allowed (the picture runs the other way).
std::optional<StretchBounds> RangeBounds(const ValueRange& range, const ValueTransform& transform,
                                         std::string* error = nullptr);

// "LO,HI" as two finite numbers; nothing for anything else.
std::optional<ValueRange> ParseValueRange(const std::string& text);

// What display values mean after a conversion with `bounds`: the physical value whose stored
// value converts to display value `level` (its centre), 0 <= level <= 255.
struct LevelScale {
    double lo = 0.0;  // the physical value of display value 0
    double hi = 1.0;  // ... of 255
    bool logarithmic = false;
    double valueOf(double level) const;
    // The display value (0..255, not rounded) a physical value falls on; NaN for none (a log
    // scale and a value that is not positive).
    double levelOf(double value) const;
};
LevelScale LevelScaleOf(const StretchBounds& bounds, const ValueTransform& transform);

}  // namespace kovis
