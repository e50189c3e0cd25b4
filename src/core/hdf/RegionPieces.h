#pragma once
// A region read cut into pieces that follow each other in the reader's buffer, so the decoder
// can hand the values over a small shared window while it reads the next piece, instead of
// filling (and first-touching) a second copy of the whole region.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/hdf/HdfFile.h"

namespace kovis::hdf {

struct RegionPiece {
    Hyperslab slab;           // a part of the region, in the dataset's coordinates
    std::uint64_t offset = 0;  // where its values start in the region's buffer, in bytes
    std::uint64_t bytes = 0;
};

// Cuts `slab` of a dataset of `rank` dimensions (0: a scalar) into pieces of about `targetBytes`
// (never less than one row of the innermost dimension that is cut), in the buffer's order. For a
// chunked dataset (`chunk` not empty), pieces end on chunk boundaries of the dimension they cut,
// so no stored chunk is decoded for two pieces of the same row.
std::vector<RegionPiece> SplitRegion(const Hyperslab& slab, int rank, const std::vector<std::uint64_t>& chunk,
                                     std::size_t elementBytes, std::size_t targetBytes);

}  // namespace kovis::hdf
