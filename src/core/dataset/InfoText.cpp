/*
 * Builds the dialogs' information texts by appending one item per dimension in dataset order, each
 * after a blank, so rank 0 gives "dim( )".
 */
#include "core/dataset/InfoText.h"

namespace kovis {

std::string DimensionInfoText(const std::string& objectPath, const PlaneSelection& plane) {
    std::string text = objectPath + "\r\ndim(";
    for (int d = 0; d < plane.rank; ++d) text += " " + std::to_string(plane.extent[static_cast<std::size_t>(d)]);
    return text + " )\r\n";
}

std::string RegionInfoText(const std::string& objectPath, const PlaneSelection& plane, const std::string& typeName) {
    std::string text = objectPath + "\r\ndim(";
    for (int d = 0; d < plane.rank; ++d) {
        auto i = static_cast<std::size_t>(d);
        // Both axis roles are negative and show the extent; a role of 0 or more is a cut index, so
        // 0 prints as "[0]".
        text += plane.role[i] < 0 ? " " + std::to_string(plane.extent[i]) : " [" + std::to_string(plane.role[i]) + "]";
    }
    return text + " )\r\ntype:" + typeName;
}

}  // namespace kovis
