#pragma once
// The region a user may ask for, checked before anything is read: the region dialogs and the
// command-line options refuse the same values with the same range prompt.
#include <cstdint>
#include <optional>

#include "core/dataset/PlaneSelection.h"

namespace kovis {

// The region field a refusal names, so a dialog can put the focus on its edit.
enum class RegionField { StartPixel, StartLine, SizePixel, SizeLine, StridePixel, StrideLine, Scale };

// A value outside low..high: shown as the range prompt (61714) with these bounds.
struct RegionRefusal {
    RegionField field;
    std::uint64_t low;
    std::uint64_t high;
};

// True when the plane has a pixel axis of its own (rank 2 and more). Ranks 0 and 1 show one
// column: the only pixel region is start 0, the whole width, stride 1.
bool HasPixelAxis(const PlaneSelection& plane);

// Checks the region fields of `plane` (as the dialog or the options set them, counts not yet
// computed): a stride of 0 is refused; a plane without a pixel axis takes only pixel start 0, size
// `width` and stride 1, and a one-value plane (rank 0) only line start 0 and stride 1; when
// `scaleLimit` is nonzero the scale must lie in 1..scaleLimit. The first refused field, in the
// order of RegionField, or nothing when the region can be read.
std::optional<RegionRefusal> CheckRegionFields(const PlaneSelection& plane, std::uint64_t scaleLimit);

// The first region value that makes the read reach beyond the plane, with the values that fit (for
// a size: 0 up to what is left after the start), or nothing. The file library would refuse such a
// read only when reading; callers refuse it before. Uses the computed counts (ComputeCounts).
std::optional<RegionRefusal> FindRegionOverrun(const PlaneSelection& plane);

}  // namespace kovis
