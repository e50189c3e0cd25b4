#pragma once
// The file name a save dialog proposes for what a window shows: the dataset's own name, and for
// a plane cut from a dataset of three or more dimensions the index of each cut dimension
// ("Radiance_2" for /Data/Radiance[2,*,*]). Characters that file names cannot hold portably
// become "_".
#include <string>

#include "core/dataset/PlaneSelection.h"

namespace kovis {

std::string SaveBaseName(const std::string& objectPath, const PlaneSelection* plane = nullptr);

}  // namespace kovis
