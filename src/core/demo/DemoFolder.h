#pragma once
#include <string>
#include <vector>

namespace kovis {

// Writes the demo folder: sample HDF5 granules with synthetic scenes. Returns the files written.
// Throws std::runtime_error when a file cannot be written.
std::vector<std::string> WriteDemoFolder(const std::string& directory);

}  // namespace kovis
