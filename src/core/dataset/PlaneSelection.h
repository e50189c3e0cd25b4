#pragma once
// Which two-dimensional plane of a dataset (rank 0-5) is shown, and which region of it is read.
//
// Typical use by a document:
//
//     hdf::DatasetInfo info = file.Inspect(path);
//     if (int message = PlaneRankMessage(info.rank, PlaneUse::Image)) { /* show message, stop */ }
//     PlaneSelection plane = MakePlaneSelection(info.extent);
//     if (plane.needsDimensionChoice()) {      // rank 3-5: dimension dialog 141
//         std::array<int, kMaxPlaneRank> roles = /* the dialog's result */;
//         ApplyRoles(plane, roles);
//     }
//     SetDefaultRegion(plane);                  // the region dialogs start from this
//     plane.region = /* the region dialog's choice */;
//     if (!ComputeCounts(plane)) { /* a stride of 0: refused */ }
//     std::vector<std::byte> buffer(RegionBufferBytes(plane, RegionElementSize(info)).value());
//     ReadRegion(file, path, plane, buffer.data(), buffer.size());   // see dataset/RegionReader.h
//
// The buffer then holds countLine lines of countPixel values, line after line.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/dataset/Region.h"
#include "core/hdf/HdfFile.h"

namespace kovis {

inline constexpr int kMaxPlaneRank = 5;
// Roles of a dimension: the pixel axis (left to right), the line axis (top to bottom), or
// (0 or more) the index at which the dimension is cut.
inline constexpr int kRolePixel = -1;
inline constexpr int kRoleLine = -2;

using DimensionRoles = std::array<int, kMaxPlaneRank>;

struct PlaneSelection {
    int rank = 0;                                      // 0-5
    std::array<std::uint64_t, kMaxPlaneRank> extent{};  // only the first `rank` entries count
    DimensionRoles role{kRolePixel, kRolePixel, kRolePixel, kRolePixel, kRolePixel};
    int pixelDim = 1;  // always greater than lineDim, so the buffer is ordered line by line
    int lineDim = 0;
    std::uint64_t width = 0;   // extent[pixelDim]: pixels of the plane (1 for rank 0 and 1)
    std::uint64_t height = 0;  // extent[lineDim]: lines of the plane

    Region region;  // as the region dialogs set it

    // Elements read per line and lines read: region.sizePixel / region.stridePixel, and so on.
    std::uint64_t countPixel = 0, countLine = 0;

    // True for rank 3-5 until ApplyRoles has chosen the plane.
    bool needsDimensionChoice() const { return m_needsChoice; }

    // Position in the plane of buffer column `column` and buffer line `line` (table headers).
    std::uint64_t pixelOf(std::uint64_t column) const { return region.pixelOf(column); }
    std::uint64_t lineOf(std::uint64_t line) const { return region.lineOf(line); }

private:
    friend PlaneSelection MakePlaneSelection(const std::vector<std::uint64_t>& extent);
    friend bool ApplyRoles(PlaneSelection& plane, const DimensionRoles& roles);
    bool m_needsChoice = false;
};

// Who reads the plane: the table accepts rank 0 (one value) and rank 1 (one column); images
// need at least two dimensions.
enum class PlaneUse { Table, Image };

// 0 when a dataset of `rank` can be shown, otherwise the message number to show (60447).
int PlaneRankMessage(int rank, PlaneUse use);

// The plane rules by rank. Rank 0: one value (1 x 1; 0 x 0 for an empty dataspace). Rank 1:
// one column, lineDim 0, height extent[0], width 1. Rank 2: lineDim 0, pixelDim 1. Rank 3-5:
// needsDimensionChoice() until ApplyRoles. Extents beyond five dimensions are ignored (callers
// refuse rank > 5 first).
PlaneSelection MakePlaneSelection(const std::vector<std::uint64_t>& extent);

// Sets the roles of a rank 3-5 plane: exactly one kRolePixel and one kRoleLine, the line axis
// before the pixel axis, every other dimension cut at an index inside its extent. Returns false
// (and leaves the plane unchanged) when the roles do not describe such a plane.
bool ApplyRoles(PlaneSelection& plane, const DimensionRoles& roles);

// The region dialogs' initial region: start 0, the whole plane, stride 1, scale 1.
void SetDefaultRegion(PlaneSelection& plane);

// countPixel = sizePixel / stridePixel, countLine = sizeLine / strideLine. Returns false (counts
// 0) when a stride is 0. The region is not checked against the extents: the read refuses it.
bool ComputeCounts(PlaneSelection& plane);

// The file-side selection: cut dimensions at their index (count 1), the pixel and line axes
// from the region. One entry per dimension of the dataset (none for rank 0).
hdf::Hyperslab BuildHyperslab(const PlaneSelection& plane);

// countPixel * countLine * elementSize, or nothing when it does not fit in memory sizes.
std::optional<std::size_t> RegionBufferBytes(const PlaneSelection& plane, std::size_t elementSize);

}  // namespace kovis
