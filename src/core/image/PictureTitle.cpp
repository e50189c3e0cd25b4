/*
 * Joins a file name, a dataset path, a slice and a colour map description into one window title,
 * working on strings alone.
 */
#include "core/image/PictureTitle.h"

namespace kovis {

std::string SliceText(const PlaneSelection& plane) {
    if (plane.rank < 3) return {};
    std::string text = "[";
    for (int d = 0; d < plane.rank && d < kMaxPlaneRank; ++d) {
        if (d > 0) text += ",";
        const int role = plane.role[static_cast<std::size_t>(d)];
        // A negative role marks a picture axis and any other is a fixed index, so roles 2, -1, -1
        // give "[2,*,*]".
        text += role < 0 ? "*" : std::to_string(role);
    }
    return text + "]";
}

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ImageTitle(const std::string& filePath, const std::string& datasetPath, const PlaneSelection& plane,
                       const ColourMapChoice& map) {
    return FileNameOf(filePath) + " : " + datasetPath + SliceText(plane) + " (" + DescribeColourMap(map) + ")";
}

}  // namespace kovis
