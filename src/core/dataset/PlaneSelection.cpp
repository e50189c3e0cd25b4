/*
 * Describes a plane of a dataset and turns it into the selection to read. MakePlaneSelection sets
 * the axes by rank, and ApplyRoles completes ranks 3 to 5. SetDefaultRegion then copies the
 * plane's size into the region, and ComputeCounts derives the counts that BuildHyperslab and
 * RegionBufferBytes use. That order matters, because each step reads what the earlier ones stored
 * in the PlaneSelection.
 */
#include "core/dataset/PlaneSelection.h"

#include <limits>

#include "core/strings/Messages.h"

namespace kovis {

int PlaneRankMessage(int rank, PlaneUse use) {
    if (rank > kMaxPlaneRank) return msg::kTooManyDimensions;
    if (use == PlaneUse::Image && rank < 2) return msg::kTooManyDimensions;
    return 0;
}

PlaneSelection MakePlaneSelection(const std::vector<std::uint64_t>& extent) {
    PlaneSelection plane;
    plane.rank = static_cast<int>(std::min<std::size_t>(extent.size(), kMaxPlaneRank));
    for (int d = 0; d < plane.rank; ++d) plane.extent[static_cast<std::size_t>(d)] = extent[static_cast<std::size_t>(d)];
    // These hold for every rank until roles are applied, so for ranks 0 and 1 pixelDim names a
    // dimension that does not exist; BuildHyperslab skips it.
    plane.lineDim = 0;
    plane.pixelDim = 1;
    switch (plane.rank) {
        case 0:
            // A scalar holds one value; an empty (null) dataspace reports one extent of 0.
            plane.width = plane.height = extent.empty() ? 1 : 0;
            break;
        case 1:
            plane.width = 1;
            plane.height = plane.extent[0];
            break;
        case 2:
            plane.width = plane.extent[1];
            plane.height = plane.extent[0];
            break;
        // Width and height stay 0 here until ApplyRoles knows the axes.
        default: plane.m_needsChoice = true; break;
    }
    return plane;
}

bool ApplyRoles(PlaneSelection& plane, const DimensionRoles& roles) {
    if (plane.rank < 3) return false;
    // The axes are gathered in locals and the plane is written only after every check has passed,
    // so a refusal leaves it as it was.
    int pixelDim = -1, lineDim = -1;
    for (int d = 0; d < plane.rank; ++d) {
        int role = roles[static_cast<std::size_t>(d)];
        if (role == kRolePixel) {
            if (pixelDim >= 0) return false;
            pixelDim = d;
        } else if (role == kRoleLine) {
            if (lineDim >= 0) return false;
            // What remains must be a cut index from 0 to extent - 1, so a dimension of extent 0
            // cannot be cut.
            lineDim = d;
        } else if (role < 0 || static_cast<std::uint64_t>(role) >= plane.extent[static_cast<std::size_t>(d)]) {
            return false;
        }
    }
    // Both axes must be present. The line axis has to come first because the last dimension varies
    // fastest in the buffer, which makes it line by line.
    if (pixelDim < 0 || lineDim < 0 || lineDim > pixelDim) return false;
    plane.role = roles;
    // Entries past the rank are reset, so whatever the caller left there is not kept.
    for (int d = plane.rank; d < kMaxPlaneRank; ++d) plane.role[static_cast<std::size_t>(d)] = kRolePixel;
    plane.pixelDim = pixelDim;
    plane.lineDim = lineDim;
    plane.width = plane.extent[static_cast<std::size_t>(pixelDim)];
    plane.height = plane.extent[static_cast<std::size_t>(lineDim)];
    plane.m_needsChoice = false;
    return true;
}

// Needs the final width and height, so for ranks 3 to 5 it belongs after ApplyRoles.
void SetDefaultRegion(PlaneSelection& plane) {
    plane.region.startPixel = plane.region.startLine = 0;
    plane.region.sizePixel = plane.width;
    plane.region.sizeLine = plane.height;
    plane.region.stridePixel = plane.region.strideLine = 1;
    plane.region.scale = 1;
}

bool ComputeCounts(PlaneSelection& plane) {
    if (plane.region.stridePixel == 0 || plane.region.strideLine == 0) {
        plane.countPixel = plane.countLine = 0;
        return false;
    }
    // The division rounds down: size 10 with stride 3 keeps 3 samples, at offsets 0, 3 and 6. A
    // size below the stride keeps none.
    plane.countPixel = plane.region.sizePixel / plane.region.stridePixel;
    plane.countLine = plane.region.sizeLine / plane.region.strideLine;
    return true;
}

hdf::Hyperslab BuildHyperslab(const PlaneSelection& plane) {
    hdf::Hyperslab slab;
    auto rank = static_cast<std::size_t>(plane.rank);
    // Each dimension starts as a single element at index 0; cut dimensions then get their index
    // and the axes get the region's values.
    slab.start.assign(rank, 0);
    slab.count.assign(rank, 1);
    slab.stride.assign(rank, 1);
    for (std::size_t d = 0; d < rank; ++d)
        if (plane.role[d] >= 0) slab.start[d] = static_cast<std::uint64_t>(plane.role[d]);
    auto place = [&](int dim, std::uint64_t start, std::uint64_t count, std::uint64_t stride) {
        if (dim < 0 || static_cast<std::size_t>(dim) >= rank) return;  // rank 1: no pixel axis
        auto d = static_cast<std::size_t>(dim);
        slab.start[d] = start;
        slab.count[d] = count;
        slab.stride[d] = stride;
    };
    // Counts come from ComputeCounts; before it has run they are 0 and select nothing.
    place(plane.pixelDim, plane.region.startPixel, plane.countPixel, plane.region.stridePixel);
    place(plane.lineDim, plane.region.startLine, plane.countLine, plane.region.strideLine);
    return slab;
}

std::optional<std::size_t> RegionBufferBytes(const PlaneSelection& plane, std::size_t elementSize) {
    constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
    std::uint64_t count = plane.countPixel;
    // Dividing the limit first finds an overflow without causing one, and the zero test keeps the
    // divisor valid.
    if (plane.countLine != 0 && count > kMax / plane.countLine) return std::nullopt;
    count *= plane.countLine;
    if (elementSize != 0 && count > kMax / elementSize) return std::nullopt;
    return static_cast<std::size_t>(count * elementSize);
}

}  // namespace kovis
