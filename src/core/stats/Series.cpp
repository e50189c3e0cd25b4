/*
 * Picks one-dimensional runs out of a plane selection or a 1-D dataset and reads them as doubles.
 * The runs taken from a plane start from its cut indices, then set the varying dimension with its
 * start, count and stride. ReadSeries walks such a run piece by piece: it asks the selection for
 * the hyperslab of each piece, reads it into one reused buffer and converts it into its place in
 * the output.
 */
#include "core/stats/Series.h"

#include <algorithm>
#include <new>

#include "core/dataset/RegionReader.h"

namespace kovis {
namespace {

// The plane's cut indices with every dimension present (rank 1 and 2 cut nothing).
SeriesSelection BaseOf(const PlaneSelection& plane) {
    // A role of 0 or more is the index at which that dimension is cut. Dimensions with a negative
    // role stay at 0 here, and the callers overwrite them.
    SeriesSelection s;
    s.index.assign(static_cast<std::size_t>(plane.rank), 0);
    for (int d = 0; d < plane.rank; ++d)
        if (plane.rank > 2 && plane.role[static_cast<std::size_t>(d)] >= 0)
            s.index[static_cast<std::size_t>(d)] = static_cast<std::uint64_t>(plane.role[static_cast<std::size_t>(d)]);
    return s;
}

}  // namespace

hdf::Hyperslab SeriesSelection::hyperslab(std::uint64_t first, std::uint64_t elements) const {
    hdf::Hyperslab slab;
    slab.start = index;
    slab.count.assign(index.size(), 1);
    slab.stride.assign(index.size(), 1);
    const auto a = static_cast<std::size_t>(along);
    // `first` counts elements of the run, not dataset positions: with a start of 5 and a stride of
    // 3, a piece from element 4 starts at 5 + 4 * 3 = 17.
    slab.start[a] = positionOf(first);
    slab.count[a] = elements;
    slab.stride[a] = stride;
    return slab;
}

std::optional<SeriesSelection> LineOfPlane(const PlaneSelection& plane, std::uint64_t line) {
    // Below rank 2 there is no separate pixel dimension to run along.
    if (plane.rank < 2 || line >= plane.height || plane.countPixel == 0) return std::nullopt;
    SeriesSelection s = BaseOf(plane);
    s.index[static_cast<std::size_t>(plane.lineDim)] = line;
    s.along = plane.pixelDim;
    s.index[static_cast<std::size_t>(plane.pixelDim)] = plane.region.startPixel;
    s.count = plane.countPixel;
    s.stride = plane.region.stridePixel;
    return s;
}

std::optional<SeriesSelection> ColumnOfPlane(const PlaneSelection& plane, std::uint64_t pixel) {
    if (plane.rank < 1 || pixel >= plane.width || plane.countLine == 0) return std::nullopt;
    SeriesSelection s = BaseOf(plane);
    // A rank 1 dataset has only the line dimension, so the pixel has no index to set.
    if (plane.rank >= 2) s.index[static_cast<std::size_t>(plane.pixelDim)] = pixel;
    s.along = plane.lineDim;
    s.index[static_cast<std::size_t>(plane.lineDim)] = plane.region.startLine;
    s.count = plane.countLine;
    s.stride = plane.region.strideLine;
    return s;
}

int FirstCutDimension(const PlaneSelection& plane) {
    if (plane.rank < 3) return -1;
    for (int d = 0; d < plane.rank; ++d)
        if (plane.role[static_cast<std::size_t>(d)] >= 0) return d;
    return -1;
}

std::optional<SeriesSelection> SpectrumAt(const PlaneSelection& plane, std::uint64_t pixel, std::uint64_t line,
                                          int along) {
    if (plane.rank < 3 || along < 0 || along >= plane.rank || plane.role[static_cast<std::size_t>(along)] < 0)
        return std::nullopt;
    if (pixel >= plane.width || line >= plane.height) return std::nullopt;
    SeriesSelection s = BaseOf(plane);
    s.index[static_cast<std::size_t>(plane.pixelDim)] = pixel;
    s.index[static_cast<std::size_t>(plane.lineDim)] = line;
    s.along = along;
    // BaseOf left the plane's own cut index here; the run has to start at 0 to cover the whole
    // extent.
    s.index[static_cast<std::size_t>(along)] = 0;
    s.count = plane.extent[static_cast<std::size_t>(along)];
    s.stride = 1;
    return s;
}

SeriesSelection WholeSeries(std::uint64_t extent) {
    SeriesSelection s;
    s.index = {0};
    s.along = 0;
    s.count = extent;
    return s;
}

std::optional<std::vector<double>> ReadSeries(const hdf::HdfFile& file, const std::string& datasetPath,
                                              const hdf::DatasetInfo& info, const PhysicalValues& values,
                                              const SeriesSelection& selection,
                                              const std::function<bool(std::uint64_t)>& piece) {
    const std::size_t elementSize = RegionElementSize(info);
    if (elementSize == 0 || info.traits.typeClass == TypeClass::String)
        throw hdf::HdfError("not a numeric dataset", file.path(), datasetPath, {});
    // Checked before the cast to size_t, so an oversized count cannot be shortened into a small
    // allocation.
    if (selection.count > SIZE_MAX / sizeof(double)) throw std::bad_alloc();
    std::vector<double> out(static_cast<std::size_t>(selection.count));
    const std::uint64_t pieceElements = std::min<std::uint64_t>(kSeriesPiece, std::max<std::uint64_t>(selection.count, 1));
    std::vector<std::byte> buffer(static_cast<std::size_t>(pieceElements) * elementSize);
    for (std::uint64_t first = 0; first < selection.count; first += pieceElements) {
        // The last piece may be shorter: 2,500,000 elements are read as 1,048,576, 1,048,576 and
        // 402,848.
        const std::uint64_t n = std::min(pieceElements, selection.count - first);
        const std::size_t bytes = static_cast<std::size_t>(n) * elementSize;
        file.ReadRegion(datasetPath, selection.hyperslab(first, n), buffer.data(), bytes);
        values.Convert(buffer.data(), static_cast<std::size_t>(n), out.data() + first);
        // The callback also runs after the last piece, so returning false there still discards the
        // complete run.
        if (piece && !piece(first + n)) return std::nullopt;
    }
    return out;
}

}  // namespace kovis
