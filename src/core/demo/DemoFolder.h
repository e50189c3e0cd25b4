#pragma once
#include <string>
#include <vector>

namespace kovis {

// Writes the demo folder: a sample HDF5 granule with synthetic scenes, an L1B and an L1B+ granule
// of the imager product, a filter list and band-set definition files naming the sample granule's
// bands. Returns the files written: the sample granule, the filter list, the definition files, then
// the L1B and the L1B+ granule.
// Throws std::runtime_error when a file cannot be written.
std::vector<std::string> WriteDemoFolder(const std::string& directory);

}  // namespace kovis
