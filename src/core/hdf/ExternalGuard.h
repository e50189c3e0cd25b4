#pragma once
// The HDF5 side of ExternalAccess.h: inside the HDF5 layer only.
#include <hdf5.h>

namespace kovis::hdf::detail {

// Once per process, before any file is opened: relative external storage and virtual dataset
// sources resolve against the folder of the file that names them, and external links are
// traversed through our check instead of the library's own lookup.
void InstallExternalGuards();

// The access property list every dataset is opened with: external storage and virtual sources with
// relative names are looked up in the folder of the file that names them (the library caches its
// environment variables when it starts, so the list says it for each dataset).
hid_t NewDatasetAccess();

// Throws HdfError naming the file when the open dataset keeps its values (or part of them) in a
// file that may not be read: external raw storage or virtual dataset sources.
void CheckExternalSources(hid_t dataset);

// True when the open dataset keeps values in other files (external storage, a virtual dataset).
bool HasExternalSources(hid_t dataset);

}  // namespace kovis::hdf::detail
