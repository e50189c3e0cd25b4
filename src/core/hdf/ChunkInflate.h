#pragma once
// Chunked deflate data decoded on every core: HDF5 hands over the stored (compressed) chunks one
// by one on the calling thread, and the inflating, unshuffling and placing of the values runs on
// the kernel layer's row blocks. Inside the HDF5 layer only.
#include <hdf5.h>

#include <cstddef>

#include "core/hdf/HdfFile.h"

namespace kovis::hdf {

// Reads `slab` of `dataset` into `buffer` (the slab's shape, last dimension fastest) when the
// dataset is one this path handles exactly as HDF5 would: chunked, every chunk stored, filters
// deflate or shuffle + deflate and nothing else, a memory type equal to the stored type, and every
// chunk inflating to its exact size. Returns false otherwise, possibly after writing part of
// `buffer`; the caller then reads through HDF5, which overwrites the whole slab. The slab must
// have been checked against the dataspace.
bool ReadInflatingChunks(hid_t dataset, hid_t memoryType, const Hyperslab& slab, void* buffer);

}  // namespace kovis::hdf
