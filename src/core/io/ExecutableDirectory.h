#pragma once
// The folder of the running program, where its helpers (the decoder, the GDAL module) are
// installed beside it.
#include <string>

namespace kovis {

// Empty when /proc/self/exe cannot be read.
std::string ExecutableDirectory();

}  // namespace kovis
