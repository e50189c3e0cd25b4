#pragma once
// Where a picture lies on the Earth, as a GeoTIFF records it: an affine transform of pixel
// coordinates in a projection, or ground control points in latitude and longitude. Pixel
// coordinates follow GDAL: (0, 0) is the top-left corner of the top-left pixel, so the centre of
// picture position (x, y) is (x + 0.5, y + 0.5).
#include <array>
#include <string>
#include <vector>

namespace kovis {

struct ControlPoint {
    double pixel = 0.0;  // x + 0.5 for the centre of picture column x
    double line = 0.0;
    double longitude = 0.0;
    double latitude = 0.0;
};

struct GeoReference {
    enum class Kind { None, Transform, ControlPoints } kind = Kind::None;
    // Transform: projected x = t[0] + pixel t[1] + line t[2], y = t[3] + pixel t[4] + line t[5].
    std::array<double, 6> transform{0, 1, 0, 0, 0, 1};
    // The projection of the transform as a PROJ string; empty means longitude/latitude in degrees
    // (EPSG:4326). Control points are always in EPSG:4326.
    std::string projection;
    std::vector<ControlPoint> points;
};

}  // namespace kovis
