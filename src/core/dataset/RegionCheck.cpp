/*
 * Checks a region in two stages and reports the first bad field with the range it must lie in.
 * CheckRegionFields looks at the fields as entered, before the counts exist. FindRegionOverrun
 * needs the counts from ComputeCounts and tests whether the last element read on each axis still
 * lies in the plane.
 */
#include "core/dataset/RegionCheck.h"

#include <initializer_list>

#include "core/dataset/NumberField.h"

namespace kovis {

bool HasPixelAxis(const PlaneSelection& plane) { return plane.rank >= 2; }

namespace {

// The first field whose value lies outside its range.
struct FieldRange {
    RegionField field;
    std::uint64_t value, low, high;
};

// The order of the list decides which field is reported when several are outside.
std::optional<RegionRefusal> FirstOutside(std::initializer_list<FieldRange> ranges) {
    for (const FieldRange& r : ranges)
        if (r.value < r.low || r.value > r.high) return RegionRefusal{r.field, r.low, r.high};
    return std::nullopt;
}

// One axis: `count` elements from `start`, `stride` apart, within `extent`.
std::optional<RegionRefusal> FindAxisOverrun(std::uint64_t start, std::uint64_t count, std::uint64_t stride,
                                             std::uint64_t extent, RegionField startField, RegionField sizeField) {
    if (stride == 0 || count == 0) return std::nullopt;  // nothing is read along this axis
    // With an extent of 0 there is no valid start and extent - 1 would wrap around, so the size is
    // named instead, with 0 as its only value.
    if (start >= extent) {
        if (extent == 0) return RegionRefusal{sizeField, 0, 0};
        return RegionRefusal{startField, 0, extent - 1};
    }
    // The last element read is start + (count - 1) * stride; compared without overflowing.
    const std::uint64_t room = extent - 1 - start;
    // With extent 10, start 2 and stride 3 the room is 7, so two steps fit: a count of 3 passes
    // and reads 2, 5 and 8, while 4 is refused with sizes 0 to 8.
    if (count - 1 > room / stride) return RegionRefusal{sizeField, 0, extent - start};
    return std::nullopt;
}

}  // namespace

std::optional<RegionRefusal> FindRegionOverrun(const PlaneSelection& plane) {
    // The pixel axis is tested first, so its refusal hides one on the line axis. For ranks 0 and 1
    // it is measured against the width of the single column.
    if (auto pixel = FindAxisOverrun(plane.region.startPixel, plane.countPixel, plane.region.stridePixel, plane.width,
                                     RegionField::StartPixel, RegionField::SizePixel))
        return pixel;
    return FindAxisOverrun(plane.region.startLine, plane.countLine, plane.region.strideLine, plane.height, RegionField::StartLine,
                           RegionField::SizeLine);
}

std::optional<RegionRefusal> CheckRegionFields(const PlaneSelection& plane, std::uint64_t scaleLimit) {
    constexpr std::uint64_t kAny = kMaxUnsignedField;
    const bool pixelAxis = HasPixelAxis(plane);
    const bool lineAxis = plane.rank >= 1;
    // A limit of 0 means the scale is not restricted, and even 0 passes.
    const std::uint64_t scaleLow = scaleLimit != 0 ? 1 : 0;
    const std::uint64_t scaleHigh = scaleLimit != 0 ? scaleLimit : kAny;
    // A missing axis is pinned by making low and high equal, for example stride 1 to 1. Real axes
    // are held only to the 32-bit field limit here, because the extents are compared in
    // FindRegionOverrun.
    return FirstOutside({
        {RegionField::StartPixel, plane.region.startPixel, 0, pixelAxis ? kAny : 0},
        {RegionField::StartLine, plane.region.startLine, 0, lineAxis ? kAny : 0},
        {RegionField::SizePixel, plane.region.sizePixel, pixelAxis ? 0 : plane.width, pixelAxis ? kAny : plane.width},
        {RegionField::SizeLine, plane.region.sizeLine, 0, lineAxis ? kAny : plane.height},
        {RegionField::StridePixel, plane.region.stridePixel, 1, pixelAxis ? kAny : 1},
        {RegionField::StrideLine, plane.region.strideLine, 1, lineAxis ? kAny : 1},
        {RegionField::Scale, plane.region.scale, scaleLow, scaleHigh},
    });
}

}  // namespace kovis
