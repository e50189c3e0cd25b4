#pragma once
// The titles of picture windows: what the window shows, so that two windows on the same file can
// be told apart (file name, dataset path with its slice, colour map).
#include <string>

#include "core/colour/ColourMap.h"
#include "core/dataset/PlaneSelection.h"

namespace kovis {

// The slice of a plane of a dataset of rank 3-5 in the band-text form: "[2,*,*]" (a number cuts
// that dimension, "*" marks the line and pixel axes); empty for ranks 0-2.
std::string SliceText(const PlaneSelection& plane);

// "granule.h5 : /Data/Radiance[2,*,*] (viridis)": the file's name (not its folder), the dataset
// path with its slice and the colour map.
std::string ImageTitle(const std::string& filePath, const std::string& datasetPath, const PlaneSelection& plane,
                       const ColourMapChoice& map);

// The last component of a path ("a/b/granule.h5" -> "granule.h5").
std::string FileNameOf(const std::string& path);

}  // namespace kovis
