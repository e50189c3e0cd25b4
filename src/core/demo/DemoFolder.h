#pragma once
#include <string>
#include <vector>

namespace kovis {

// Writes the demo folder: a sample HDF5 granule with synthetic scenes, a filter list and band-set
// definition files naming the granule's bands. Returns the files written, the granule first.
// Throws std::runtime_error when a file cannot be written.
std::vector<std::string> WriteDemoFolder(const std::string& directory);

}  // namespace kovis
