#pragma once
// Inside the HDF5 layer only (src/core/hdf/*.cpp): the HDF5 side of ObjectDetails.h, called by
// HdfFile, which names the file and the object in any error.
#include <hdf5.h>

#include <string>
#include <vector>

#include "core/hdf/ObjectDetails.h"

namespace kovis::hdf::detail {

std::vector<AttributeInfo> ReadAttributesAt(hid_t file, const std::string& objectPath);
ObjectDetails DescribeAt(hid_t file, const std::string& objectPath);

}  // namespace kovis::hdf::detail
