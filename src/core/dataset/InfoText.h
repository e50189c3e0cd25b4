#pragma once
// The information texts shown at the top of the dimension and region dialogs.
#include <string>

#include "core/dataset/PlaneSelection.h"

namespace kovis {

// Dimension dialog (edit 1028): "PATH\r\ndim( 3 1000 2000 )\r\n".
std::string DimensionInfoText(const std::string& objectPath, const PlaneSelection& plane);

// Region dialogs (edit 1008 of dialogs 136 and 142): extents of the plane's axes, cut
// dimensions as " [index]", then "type:" and the type name:
// "PATH\r\ndim( [2] 1000 2000 )\r\ntype:４バイト実数".
std::string RegionInfoText(const std::string& objectPath, const PlaneSelection& plane, const std::string& typeName);

}  // namespace kovis
