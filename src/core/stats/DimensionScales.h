#pragma once
// What each dimension of a dataset is called and which dataset holds its coordinates, as netCDF-4
// and h5py record them: the label of DIMENSION_LABELS, else the name of the dimension scale attached
// through DIMENSION_LIST (a netCDF dimension is a scale named after it). A dimension without either
// has an empty name and no scale.
#include <string>
#include <vector>

#include "core/hdf/HdfFile.h"

namespace kovis {

struct DimensionScale {
    std::string name;       // "lat", "time", or empty
    std::string scalePath;  // the attached scale's path, or empty
};

// One entry per dimension of the dataset (none for a scalar). Never throws for want of attributes.
std::vector<DimensionScale> ReadDimensionScales(const hdf::HdfFile& file, const std::string& datasetPath,
                                                const hdf::DatasetInfo& info);

// The attached scale of `dimension` when it can serve as coordinates: another 1-D dataset of
// integers or reals as long as the dimension. Empty otherwise.
std::string UsableCoordinateScale(const hdf::HdfFile& file, const std::string& datasetPath,
                                  const hdf::DatasetInfo& info, const DimensionScale& scale, int dimension);

}  // namespace kovis
