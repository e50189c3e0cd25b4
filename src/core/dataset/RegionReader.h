#pragma once
// The one read of a plane region: a single hyperslab read of the selected elements, in the
// native type of the dataset's class, size and sign (big-endian data arrive with their true
// values). Integers of other sizes than 1, 2 and 4 arrive as 64-bit integers of their sign,
// reals of other sizes than 4 as double.
#include <cstddef>
#include <string>
#include <vector>

#include "core/dataset/PlaneSelection.h"
#include "core/hdf/HdfFile.h"

namespace kovis {

// Bytes of one element of a region read of this dataset (native numeric type; for fixed-length
// strings the stored size). 0 for classes that cannot be read as a region.
std::size_t RegionElementSize(const hdf::DatasetInfo& info);

// Reads countLine lines of countPixel values of a numeric dataset into `buffer` (which must hold
// RegionBufferBytes(plane, RegionElementSize(info)) bytes), line after line. The plane must have
// its counts computed (ComputeCounts). Throws hdf::HdfError when the dataset is not numeric, the
// region reaches beyond the dataset, or HDF5 fails to read.
void ReadRegion(const hdf::HdfFile& file, const std::string& datasetPath, const PlaneSelection& plane, void* buffer,
                std::size_t bufferBytes);

// The same read handed to `sink` piece by piece, line after line, as the values cross from the
// decoder (see HdfFile::ReadRegionPieces): no buffer of the region is filled. `regionBytes` is
// RegionBufferBytes(plane, RegionElementSize(info)).
void ReadRegionPieces(const hdf::HdfFile& file, const std::string& datasetPath, const PlaneSelection& plane,
                      std::size_t regionBytes, const hdf::RegionPieceSink& sink);

// Reads the region of a string dataset as texts, line after line. Fixed-length strings keep their
// stored bytes up to the first zero byte (blank pads stay); variable-length strings are read
// through HDF5's pointers, which HDF5 also frees. Throws like ReadRegion.
std::vector<std::string> ReadRegionTexts(const hdf::HdfFile& file, const std::string& datasetPath,
                                         const PlaneSelection& plane);

}  // namespace kovis
