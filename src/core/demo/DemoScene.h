#pragma once
// A synthetic but plausible scene for the demo granules of the imager product: the Pacific coast
// of Ibaraki and southern Fukushima (35.9 - 37.1 N, 139.9 - 141.4 E) with its coastline through
// Kashima, Oarai, Hitachi and Iwaki, lake Kasumigaura, forested hills inland, farmland and towns
// on the coastal plain, the sea, and a few fields of cumulus. Everything is computed; no map data.
#include <array>
#include <vector>

namespace kovis::demo {

// Top-of-atmosphere reflectance of the imager's bands 1 to 4 at one place.
using Reflectance = std::array<float, 4>;

struct SceneFrame {
    double northLatitude = 37.1, southLatitude = 35.9;  // degrees
    double westLongitude = 139.9, eastLongitude = 141.4;
};

// The scene sampled on a regular latitude-longitude raster of `columns` x `rows` cells covering
// the frame, north-west first, row after row.
class DemoScene {
public:
    DemoScene(int columns, int rows, const SceneFrame& frame = {});
    // The reflectance at a place (nearest cell; places outside the frame take the edge).
    const Reflectance& at(double latitude, double longitude) const;
    const SceneFrame& frame() const { return m_frame; }

private:
    int m_columns, m_rows;
    SceneFrame m_frame;
    std::vector<Reflectance> m_cells;
};

}  // namespace kovis::demo
