#pragma once
// The coordinate variable of a 1-D dataset, by the conventions netCDF-4 and HDF5 dimension scales
// follow: the scale attached to its dimension (DIMENSION_LIST), else a 1-D dataset of the same
// length in the same group that is a dimension scale (CLASS = "DIMENSION_SCALE"), the one named by
// the dataset's `coordinates` attribute first. A dataset
// that is itself a scale, or a group with several candidates and no name to choose by, has none:
// its elements are plotted against their index.
#include <optional>
#include <string>

#include "core/hdf/HdfFile.h"

namespace kovis {

struct CoordinateVariable {
    std::string path;
    std::string name;   // the last part of the path
};

std::optional<CoordinateVariable> FindCoordinateVariable(const hdf::HdfFile& file, const std::string& datasetPath,
                                                         const hdf::DatasetInfo& info);

}  // namespace kovis
