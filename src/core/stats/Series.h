#pragma once
// One-dimensional runs of a dataset's elements: a line or a column of a plane, the spectrum at a
// pixel along a dimension the plane cuts, or a whole 1-D dataset. A run varies one dimension
// (from `start`, `count` elements, `stride` apart) and holds every other dimension at its index.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/dataset/PlaneSelection.h"
#include "core/hdf/HdfFile.h"
#include "core/stats/PhysicalValues.h"

namespace kovis {

struct SeriesSelection {
    std::vector<std::uint64_t> index;  // per dimension of the dataset: the fixed index (the varying one: its start)
    int along = 0;                     // the varying dimension
    std::uint64_t count = 0;           // elements of the run
    std::uint64_t stride = 1;

    // Position along the varying dimension of the i-th element.
    std::uint64_t positionOf(std::uint64_t i) const { return index[static_cast<std::size_t>(along)] + i * stride; }
    hdf::Hyperslab hyperslab(std::uint64_t first, std::uint64_t elements) const;
};

// Line `line` of the plane (a plane position, not one of the region's), over the region's pixels.
// Nothing when the line lies outside the plane. The plane's counts must be computed.
std::optional<SeriesSelection> LineOfPlane(const PlaneSelection& plane, std::uint64_t line);
// Column `pixel` of the plane over the region's lines.
std::optional<SeriesSelection> ColumnOfPlane(const PlaneSelection& plane, std::uint64_t pixel);
// The run through plane position (pixel, line) along cut dimension `along` (every element of it);
// the other cut dimensions stay at their index. Nothing for a dimension that is not cut or a
// position outside the plane.
std::optional<SeriesSelection> SpectrumAt(const PlaneSelection& plane, std::uint64_t pixel, std::uint64_t line,
                                          int along);
// The first dimension the plane cuts (the band dimension of a band-line-pixel cube); -1 for none.
int FirstCutDimension(const PlaneSelection& plane);
// Every element of a 1-D dataset.
SeriesSelection WholeSeries(std::uint64_t extent);

// Elements read per request: pieces keep the memory bounded and let a long read show progress.
inline constexpr std::uint64_t kSeriesPiece = std::uint64_t{1} << 20;

// Reads the run as physical values (NaN for no-data) in pieces; `piece` (when set) is called
// after each piece with the elements read so far and returns false to stop (then nothing is
// returned). Throws hdf::HdfError as reads do, std::bad_alloc when the run does not fit.
std::optional<std::vector<double>> ReadSeries(const hdf::HdfFile& file, const std::string& datasetPath,
                                              const hdf::DatasetInfo& info, const PhysicalValues& values,
                                              const SeriesSelection& selection,
                                              const std::function<bool(std::uint64_t)>& piece = {});

}  // namespace kovis
