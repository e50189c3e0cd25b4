#include "core/hdf/RegionPieces.h"

#include <algorithm>

namespace kovis::hdf {
namespace {

// The first selected index at or after dataset coordinate `coordinate` along one dimension.
std::uint64_t FirstIndexFrom(std::uint64_t coordinate, std::uint64_t start, std::uint64_t stride) {
    if (coordinate <= start) return 0;
    return (coordinate - start + stride - 1) / stride;
}

}  // namespace

std::vector<RegionPiece> SplitRegion(const Hyperslab& slab, int rank, const std::vector<std::uint64_t>& chunk,
                                     std::size_t elementBytes, std::size_t targetBytes) {
    std::vector<RegionPiece> pieces;
    const std::uint64_t total = (rank == 0 ? 1 : slab.elementCount()) * elementBytes;
    if (rank == 0 || total <= targetBytes) {
        pieces.push_back({slab, 0, total});
        return pieces;
    }
    const auto dims = static_cast<std::size_t>(rank);
    // The dimension to cut: the outermost one whose rows (everything inside it) fit the target.
    // The dimensions outside it are walked one index at a time.
    std::size_t cut = dims - 1;
    std::uint64_t rowBytes = elementBytes;
    for (std::size_t d = dims; d-- > 0;) {
        std::uint64_t inner = rowBytes * slab.count[d];
        cut = d;
        if (inner > targetBytes || d == 0) break;
        rowBytes = inner;
    }
    // rowBytes now covers the dimensions inside `cut` (one element when `cut` is the last).
    const std::uint64_t rowsPerPiece = std::max<std::uint64_t>(1, targetBytes / rowBytes);
    const std::uint64_t start = slab.start[cut], stride = slab.stride[cut], count = slab.count[cut];
    const std::uint64_t chunkRows = chunk.size() == dims ? std::max<std::uint64_t>(1, chunk[cut]) : 1;

    // Every index of the dimensions outside `cut`, outermost slowest.
    std::vector<std::uint64_t> outer(cut, 0);
    std::uint64_t offset = 0;
    while (true) {
        for (std::uint64_t first = 0; first < count;) {
            std::uint64_t end = std::min(count, first + rowsPerPiece);
            if (end < count && chunkRows > 1) {
                // Back to the last chunk boundary inside the piece, or on to the next one when the
                // piece lies inside one chunk.
                std::uint64_t coordinate = start + end * stride;
                std::uint64_t aligned = FirstIndexFrom(coordinate / chunkRows * chunkRows, start, stride);
                if (aligned <= first) {
                    std::uint64_t next = ((start + first * stride) / chunkRows + 1) * chunkRows;
                    aligned = FirstIndexFrom(next, start, stride);
                }
                end = std::min(count, aligned);
            }
            RegionPiece piece{slab, offset, (end - first) * rowBytes};
            for (std::size_t d = 0; d < cut; ++d) {
                piece.slab.start[d] = slab.start[d] + outer[d] * slab.stride[d];
                piece.slab.count[d] = 1;
            }
            piece.slab.start[cut] = start + first * stride;
            piece.slab.count[cut] = end - first;
            offset += piece.bytes;
            pieces.push_back(std::move(piece));
            first = end;
        }
        std::size_t d = cut;
        while (d > 0 && ++outer[d - 1] == slab.count[d - 1]) outer[--d] = 0;
        if (d == 0) break;
    }
    return pieces;
}

}  // namespace kovis::hdf
