#pragma once
// Inside the HDF5 layer only: attributes whose values point at other objects of the file. Dimension
// scales are attached this way (DIMENSION_LIST: one sequence of object references per dimension,
// written by netCDF-4 and h5py), and REFERENCE_LIST points back. Each value is read as the path of
// the object it points at, so a reader sees "/lat" where the file holds an object address.
#include <hdf5.h>

#include <cstdint>

#include "core/hdf/ObjectDetails.h"

namespace kovis::hdf::detail {

// True when `type` is an object reference or a sequence of them (region references are not read).
bool IsObjectReferenceType(hid_t type);

// The values of such an attribute as texts: one path per reference, the paths of a sequence
// joined by ", "; an empty text for a reference to nothing or to an object without a name.
StoredValues ReadReferenceNames(hid_t attribute, hid_t type, std::uint64_t count);

}  // namespace kovis::hdf::detail
